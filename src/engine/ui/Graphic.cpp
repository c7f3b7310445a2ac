// Drawn elements of the overlay and group alpha: plain data that the renderer draws and
// the hit test reads.
#include "engine/assets/ShapeFile.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace tumblo {

void Graphic::Fields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

// Read now, so that a bad shape file is told when the template is built, under every host,
// not first by a renderer.
void Image::Awake() {
    if (!shape.empty()) LoadShape(shape);
}

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("shape", shape);
}

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("bold", bold);
    v.Enum("alignment", alignment);
}

// A fade still running must not write into a group that is gone.
void CanvasGroup::OnDestroy() { Tweens::KillAll(this); }

void CanvasGroup::Fields(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("blocksRaycasts", blocksRaycasts);
}

}  // namespace tumblo
