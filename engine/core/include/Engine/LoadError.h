#pragma once
// A data file that cannot be used: the message names the file and the JSON path inside it
// ("scenes/Main.json: /children/3/name: expected a string").

#include <stdexcept>
#include <string>

namespace Engine {

class LoadError : public std::runtime_error {
public:
    LoadError(const std::string& file, const std::string& pointer, const std::string& message)
        : std::runtime_error(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message) {}
};

}  // namespace Engine
