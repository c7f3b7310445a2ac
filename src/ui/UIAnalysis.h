#pragma once
// Sits on the root of every panel template and lists the panel's named children, which
// the screens bind by name.
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace tumblo {

class GameObject;

class UIAnalysis : public tumblo::Component {
public:
    TUMBLO_COMPONENT(UIAnalysis)

    // Name -> object for every entry of the list, in list order. Throws on two entries
    // with the same name and on an empty entry.
    std::map<std::string, GameObject*> PanelAnalysis() const;

    void Fields(FieldVisitor& v) override;

    // The panel's named children, filled in the template. (Declared last: the name hides
    // the base class's within this class.)
    std::vector<GameObject*> Component;
};

}  // namespace tumblo
