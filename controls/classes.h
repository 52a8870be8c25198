#pragma once
// The classes of the 2D toolkit, by the names descriptions use.

namespace brasa {

class ClassRegistry;

// TLayout, TRectangle, TRoundRect, TEllipse, TThumb, TTrackBar, TGlowEffect and TStyleBook.
void registerControlClasses(ClassRegistry& registry);

// What a style may be made of: the controls above (but no style book) and the property animations.
const ClassRegistry& styleClasses();

}  // namespace brasa
