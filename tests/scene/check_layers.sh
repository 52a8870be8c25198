#!/bin/bash
# The layer rules between scene and renderer, as the build and the sources hold them:
#   - the scene and the controls link no platform library (no SDL, GL, cairo, libpng);
#   - scene/ and controls/ include nothing of platform/ and no SDL, GL or cairo header;
#   - scene/gl/ reads the scene through scene/render_list.h (plain data) only: of scene/ it includes
#     render_list.h, mesh.h and math3d.h, of core/ only plain-data headers and the thread clock, and no component
#     header;
#   - building a frame reads the scene only: TViewport3D::buildFrame and every node's render() are const;
#   - so does drawing the 2D controls: TControl::paintTree, and every control's paint(Canvas&), are const, and so is
#     the subtree the control layer draws;
#   - and nothing on the way casts that away: no const_cast in scene/, controls/, the control layer or the painter;
#   - a frame points nowhere into the tree, nor into what its makers draw over: scene/render_list.h holds no raw
#     pointer, alone or in a container (meshes, images and the layers' pixels are shared data no one changes),
#     and what it carries of them (mesh.h, image.h, image_source.h, material.h) has nothing mutable that a read
#     could change.
# Usage: check_layers.sh SOURCE_DIR "SCENE_LINK_LIBRARIES" "CONTROLS_LINK_LIBRARIES"
src=$1
fail=0
complain() { echo "check_layers: $*"; fail=1; }

for lib in "scene:$2" "controls:$3"; do
  name=${lib%%:*}
  case ";${lib#*:};" in
    *brasa_platform*|*SDL2*|*CAIRO*|*PNG*|*EPOXY*) complain "brasa_$name links ${lib#*:}, expected brasa_core only";;
  esac
done

while IFS= read -r line; do
  complain "expected no platform, SDL, GL or cairo header in scene/ or controls/, found $line"
done < <(grep -nE '#include *[<"](platform/|SDL|epoxy|GL/|cairo)' "$src"/scene/*.h "$src"/scene/*.cpp "$src"/controls/*.h "$src"/controls/*.cpp)

while IFS= read -r line; do
  complain "expected scene/gl to include only render_list.h, mesh.h, math3d.h of scene/ and plain data of core/, found $line"
done < <(grep -nE '#include *"(scene|core|controls|platform|app)/' "$src"/scene/gl/*.h "$src"/scene/gl/*.cpp |
         grep -vE '"scene/gl/|"scene/(render_list|mesh|math3d)\.h"|"core/(image|image_source|property_value|thread_clock)\.h"')

grep -qE 'void buildFrame\(RenderList& out, int deviceWidth, int deviceHeight\) const;' "$src"/scene/viewport3d.h ||
  complain "expected TViewport3D::buildFrame to be const in scene/viewport3d.h"
while IFS= read -r line; do
  complain "expected every render(RenderContext&) of scene/ to be const, found $line"
done < <(grep -nE '\brender\(RenderContext&[^)]*\)' "$src"/scene/*.h "$src"/scene/*.cpp | grep -vE '\) const( override)?( \{|;)')

grep -qE 'void paintTree\(Canvas& canvas\) const;' "$src"/core/control.h ||
  complain "expected TControl::paintTree to be const in core/control.h"
while IFS= read -r line; do
  complain "expected every paint(Canvas&) of core/ and controls/ to be const, found $line"
done < <(grep -nE '\bpaint\(Canvas&[^)]*\)' "$src"/core/*.h "$src"/core/*.cpp "$src"/controls/*.h "$src"/controls/*.cpp |
         grep -vE '\) const( override)?( \{|;)')
grep -qE 'explicit ControlLayer\(const TControl& root\)' "$src"/platform/control_layer.h ||
  complain "expected ControlLayer to take its subtree as const in platform/control_layer.h"

while IFS= read -r line; do
  complain "expected no const_cast where a frame is built, found $line"
done < <(grep -nE '\bconst_cast\b' "$src"/scene/*.h "$src"/scene/*.cpp "$src"/controls/*.h "$src"/controls/*.cpp \
         "$src"/platform/control_layer.h "$src"/platform/control_layer.cpp "$src"/app/frame_painter.h \
         "$src"/app/frame_painter.cpp)

# A pointer member (T* p;), or a pointer type anywhere else (vector<T*>, pair<int, T*>, T* const), outside
# comments.
member='^\s+(const )?[A-Za-z0-9_:<>]+\s*\*\s*[A-Za-z0-9_]+\s*(=[^=]|;|\{)'
inType='[A-Za-z0-9_]\s*\*\s*(const\b|[>,)])'
while IFS= read -r line; do
  complain "expected the frame to hold no raw pointer, found $line"
done < <(sed -E 's|//.*||' "$src"/scene/render_list.h | grep -nE "$member|$inType")
while IFS= read -r line; do
  complain "expected nothing mutable in what a frame carries of meshes and images, found $line"
done < <(grep -nE '\bmutable\b' "$src"/scene/render_list.h "$src"/scene/mesh.h "$src"/core/image_source.h \
         "$src"/core/image.h "$src"/scene/material.h)

[ $fail -eq 0 ] && echo "check_layers: the layer rules hold"
exit $fail
