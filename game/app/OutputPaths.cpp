/*
 * Guards the game's own files against being used as a run's output. CheckOutputPaths asks
 * KeptDataFiles for the list once, then compares each named output with its entries through
 * SameFile; the first match ends the search with an error text. The code only looks at the file
 * system and creates nothing.
 */
#include "app/OutputPaths.h"

#include "Engine/PrefsStore.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

std::vector<fs::path> KeptDataFiles(const fs::path& dataDir) {
    const std::string store = Engine::PrefsStore::c_FileName;
    std::vector<fs::path> files;
    // The empty suffix gives the store itself; the others are the side files SQLite names after
    // its database, such as prefs.sqlite-wal.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        files.push_back(dataDir / (store + suffix));
    files.push_back(dataDir / Engine::PrefsStore::c_LockFileName);
    files.push_back(dataDir / "services.json");
    files.push_back(dataDir / "remote_config.json");
    for (const char* record :
         {"firebase.jsonl", "facebook.jsonl", "gameanalytics.jsonl", "singular.jsonl"})
        files.push_back(dataDir / "analytics" / record);
    std::error_code ec;
    // With the error_code overloads a missing or unreadable dataDir ends the loop instead of
    // throwing, and the fixed names above are still returned.
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(store + ".corrupt-"))
            files.push_back(it->path());
    return files;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // A file still to be made is known by its path, with the links to it followed, a link to
    // a file that does not exist yet included (writing through it would make that file).
    const auto resolved = [](fs::path p) {
        std::error_code ec;
        p = fs::absolute(p, ec);
        // The limit of 40 hops ends a circle of links. A relative target counts from the link's
        // own folder: /out/log pointing to ../data/x becomes /out/../data/x.
        for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
            const fs::path target = fs::read_symlink(p, ec);
            if (ec) break;
            p = target.is_absolute() ? target : p.parent_path() / target;
        }
        fs::path r = fs::weakly_canonical(p, ec);
        return ec ? p.lexically_normal() : r;
    };
    return resolved(a) == resolved(b);
}

std::string CheckOutputPaths(const std::vector<OutputPath>& outputs, const fs::path& dataDir) {
    const std::vector<fs::path> kept = KeptDataFiles(dataDir);
    for (const OutputPath& output : outputs) {
        // An empty path or "-" is not compared with the kept files at all.
        if (output.file.empty() || output.file == "-") continue;
        for (const fs::path& file : kept)
            if (SameFile(output.file, file))
                return output.option + " " + output.file.string() + " is " + file.string() +
                       ", a file the game keeps in its data directory; choose another path";
    }
    return {};
}
