// tumblo-levels: count, check, solve, show and generate level texts.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "levels/LevelTool.h"

// Catches what RunLevelTool lets through and returns 1. bad_alloc comes first because it derives
// from std::exception, and its fixed message needs no string built while memory is short.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return tumblo::RunLevelTool(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "tumblo-levels: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "tumblo-levels: " << e.what() << '\n';
    }
    return 1;
}
