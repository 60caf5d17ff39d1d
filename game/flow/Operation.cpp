/*
 * Gives steps a readable log name and a shared way to signal completion.
 */
#include "flow/Operation.h"

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

#include <cstdlib>
#include <memory>
#include <typeinfo>

std::string Operation::Name() const {
    // The class is polymorphic, so typeid yields the derived type and subclasses need no override.
    const char* raw = typeid(*this).name();
#if defined(__GNUG__)
    int status = 0;
    // The demangled text is allocated with malloc and must go back through std::free; on failure
    // the raw name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : raw;
#else
    std::string name = raw;  // "class WaitSeconds"
    if (const auto space = name.rfind(' '); space != std::string::npos) name.erase(0, space + 1);
#endif
    // The class name alone, as the log lines show it.
    if (const auto colons = name.rfind("::"); colons != std::string::npos)
        name.erase(0, colons + 2);
    return name;
}

void Operation::NotifyComplete() {
    if (OnOperationComplete.HasListeners()) OnOperationComplete.Raise();
}
