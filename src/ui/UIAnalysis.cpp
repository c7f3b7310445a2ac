/*
 * Turns the component's list of children into a map keyed by object name, throwing with the
 * panel's path at the first entry that is null or repeats a name.
 */
#include "ui/UIAnalysis.h"

#include <stdexcept>

#include "platform/GameObject.h"

namespace tumblo {

std::map<std::string, GameObject*> UIAnalysis::PanelAnalysis() const {
    std::map<std::string, GameObject*> objects;
    const std::string where = gameObject() ? gameObject()->Path() : std::string("(detached)");
    for (size_t i = 0; i < Component.size(); ++i) {
        GameObject* object = Component[i];
        if (object == nullptr) {
            throw std::runtime_error("UIAnalysis on " + where + ": entry " + std::to_string(i) + " names no object");
        }
        // `emplace` leaves an existing key alone and reports false, which is how a repeated name
        // is noticed.
        if (!objects.emplace(object->name(), object).second) {
            throw std::runtime_error("UIAnalysis on " + where + ": two children are named \"" + object->name() +
                                     "\"");
        }
    }
    return objects;
}

void UIAnalysis::Fields(FieldVisitor& v) { v.Field("Component", Component); }

}  // namespace tumblo
