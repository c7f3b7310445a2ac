#pragma once
// The payload of one message on the bus.
#include <any>
#include <string>

namespace tumblo {

class MessageKeyValue {
public:
    MessageKeyValue(std::string key, std::any value) : key(std::move(key)), value(std::move(value)) {}

    std::string key;   // empty when the sender gave none
    std::any value;    // empty when the sender gave none
};

}  // namespace tumblo
