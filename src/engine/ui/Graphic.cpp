// Drawn elements of the overlay and group alpha: plain data that the renderer draws and
// the hit test reads.
#include "platform/Tween.h"
#include "platform/UI.h"

namespace tumblo {

void Graphic::Fields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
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
