// Input scripts, both forms, through the game's own commands: a whole file (lines with "t")
// and the step-by-step stream. A bad line is refused with a message and a bad value with a
// warning, never a crash, also with no world or manager to act on.

#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/ScriptRunner.h"
#include "FuzzInput.h"
#include "app/ComponentRegistration.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Engine::Log::RemoveAllSinks();
        return true;
    }();
    (void)quiet;
    const std::string text = Fuzz::Text(data, size);
    Engine::Scene scene;
    Engine::Scene::SetCurrent(&scene);
    {
        Engine::ScriptRunner runner;
        InstallGameScriptCommands(runner, scene);
        std::istringstream in(text);
        std::string error;
        if (runner.Load(in, "fuzz.jsonl", error)) runner.RunDue(runner.LastTime());
    }
    Engine::ScriptRunner stream;
    InstallGameScriptCommands(stream, scene);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string error;
        if (auto parsed = Engine::ScriptRunner::ParseStreamLine(line, error))
            if (!parsed->advance) stream.Run(parsed->json);
    }
    Engine::Scene::SetCurrent(nullptr);
    return 0;
}
