#pragma once
// The autoplay run's record and its report: report.json and report.png (coins over time as a
// line, the workers' payouts per minute as a second line, a marker per tile unlock, axes with
// ticks and labels in a small built-in font).

#include "Engine/Bitmap.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct AutoplayRecord {
    struct Unlock {
        std::string tile;
        double time = 0.0;  // game seconds; 0 for tiles open from the start
        int price = 0;
    };
    struct WorkerLevel {
        double time = 0.0;
        std::string worker;
        int level = 0;
    };

    std::uint64_t seed = 0;
    double seconds = 0.0;         // game time played
    int tilesTotal = 0;           // tiles of the level
    int tilesForSale = 0;         // of them, those that can be bought (not gatekeepers)
    int tilesAtStart = 0;         // of them, open before the bot paid anything
    double allOpenAt = -1.0;      // when the last tile for sale opened; negative until then
    std::vector<Unlock> unlocks;  // in unlock order, the start's open tiles first
    std::vector<int> coins;       // balance at each whole game second from 0
    int served = 0;               // requests filled
    int servedByWorkers = 0;      // of them, by hired workers
    // Coins the workers' serves paid out so far (left at the machines), at each whole second.
    std::vector<long long> workerCoins;
    int lost = 0;                      // customers who asked and left unserved
    std::vector<WorkerLevel> workers;  // every level change, in time order
    // The random touches mixed in (--chaos): the share of frames, and the gestures made.
    double chaosShare = 0.0;
    long long chaosTaps = 0, chaosDrags = 0, chaosButtons = 0, chaosSticks = 0;

    nlohmann::json ToJson() const;
};

// The chart of a record, width x height pixels.
Engine::Bitmap DrawAutoplayChart(const AutoplayRecord& record, int width = 960, int height = 540);

// Writes report.json and report.png into dir (created when missing); false with a message in
// error when a file cannot be written.
bool WriteAutoplayReport(const AutoplayRecord& record, const std::filesystem::path& dir,
                         std::string& error);
