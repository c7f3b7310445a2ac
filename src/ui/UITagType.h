#pragma once
#include <string>

namespace tumblo {

// The screens' tags; each is also the name its screen class is registered under.
struct UITagType {
    static inline const std::string UIStart{"UIStart"};
    static inline const std::string UIPlay{"UIPlay"};
    static inline const std::string UISet{"UISet"};
};

}  // namespace tumblo
