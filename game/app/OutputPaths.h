#pragma once
// The files a run writes (its log, state dump, screenshot, report, recorded sound) are checked
// before anything is written against every file the game keeps in its data directory, by
// identity: a path that names the store, its side files, its lock, the service settings or the
// analytics records (through a symbolic or hard link too) is refused.

#include <filesystem>
#include <string>
#include <vector>

// One output of the command line: the option that names it and the file it writes.
struct OutputPath {
    std::string option;  // "--log", "--dump-state", ...
    std::filesystem::path file;
};

// Lists the files the game keeps in dataDir, whether they exist yet or not, and the copies of
// the store moved aside there ("prefs.sqlite.corrupt-...").
std::vector<std::filesystem::path> KeptDataFiles(const std::filesystem::path& dataDir);

// Tells whether a and b are one file: the same device and inode when both exist, the same
// resolved path otherwise.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Returns an error naming the first output that is one of the kept files; empty when none is.
std::string CheckOutputPaths(const std::vector<OutputPath>& outputs,
                             const std::filesystem::path& dataDir);
