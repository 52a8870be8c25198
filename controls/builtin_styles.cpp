/*
 * Keeps a fallback set of styles as description text and parses it into one shared style book. The
 * track bar's style holds both tracks and a thumb, and the thumb names another style of the same
 * text by its StyleLookup. instantiateStyle() turns to this book when the form's own gives
 * nothing.
 */
#include <memory>

#include "controls/style_book.h"

namespace brasa {

namespace {
// A plain look for controls whose form brings no style of their own: light grey, with a blue focus glow.
constexpr std::string_view kBuiltinStyles = R"(
object backgroundstyle: TRectangle
  Fill.Color = xFFF0F0F0
  Stroke.Kind = None
  HitTest = False
end

object trackbarstyle: TLayout
  object htrack: TRoundRect
    Align = VertCenter
    Margins.Left = 4
    Margins.Right = 4
    Size.Height = 4
    Fill.Color = xFFC8C8C8
    Stroke.Color = xFF9A9A9A
    HitTest = False
    object htrackglow: TGlowEffect
      Softness = 0.2
      GlowColor = xFF3399FF
      Trigger = "IsFocused=true"
      Enabled = False
    end
  end
  object vtrack: TRoundRect
    Align = HorzCenter
    Margins.Top = 4
    Margins.Bottom = 4
    Size.Width = 4
    Fill.Color = xFFC8C8C8
    Stroke.Color = xFF9A9A9A
    HitTest = False
    Visible = False
    object vtrackglow: TGlowEffect
      Softness = 0.2
      GlowColor = xFF3399FF
      Trigger = "IsFocused=true"
      Enabled = False
    end
  end
  object thumb: TThumb
    StyleLookup = "thumbbarstyle"
  end
end

object thumbbarstyle: TLayout
  object background: TEllipse
    Align = Center
    Size.Width = 12
    Size.Height = 12
    Fill.Color = xFFFAFAFA
    Stroke.Color = xFF7A7A7A
    HitTest = False
  end
end
)";
}  // namespace

const TStyleBook& builtinStyles() {
    // Parsed on the first call and kept for later ones. If loading throws, the static stays
    // uninitialised and the next call tries again.
    static const std::unique_ptr<TStyleBook> book = [] {
        auto b = std::make_unique<TStyleBook>();
        b->loadStyles(kBuiltinStyles, "the built-in styles");
        return b;
    }();
    return *book;
}

}  // namespace brasa
