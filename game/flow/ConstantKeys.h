#pragma once
// The game's preference keys (PP_) and remote-configuration keys (RC_), in one table so that
// every module names a stored value the same way. Prefixes are followed by an id with no
// separator ("w_level" + worker id).

#include <string_view>

class ConstantKeys {
public:
    // Preferences.
    static constexpr std::string_view PP_WorldTiles = "w_tiles";             // world save, tiles
    static constexpr std::string_view PP_ElementState = "w_elements";        // world save, elements
    static constexpr std::string_view PP_WorkerLevel = "w_level";            // prefix + worker id
    static constexpr std::string_view PP_SessionCount = "session_count";     // int
    static constexpr std::string_view PP_TutoStep = "tuto_step";             // int
    static constexpr std::string_view PP_CharacterPosition = "c_position_";  // prefix + id
    // Spelled "rewiew" in every shipped save: keep it.
    static constexpr std::string_view PP_ReviewAsked = "rewiew_asked";  // bool as int
    static constexpr std::string_view PP_PlayTime = "play_time";        // float, seconds
    static constexpr std::string_view PP_LastSession = "last_session";  // binary date-time text
    // The idle production's grant (IdleGrant.h): the "last_session" text last measured, and the
    // coins and seconds of the grant not collected yet.
    static constexpr std::string_view PP_IdleGrantFor = "idle_grant_for";          // text
    static constexpr std::string_view PP_IdleGrantCoins = "idle_grant_coins";      // int
    static constexpr std::string_view PP_IdleGrantSeconds = "idle_grant_seconds";  // float
    static constexpr std::string_view PP_IdleGrantCapped = "idle_grant_capped";    // bool as int

    // Remote configuration.
    static constexpr std::string_view RC_AdCapping = "ad_inter_capping";       // float, seconds
    static constexpr std::string_view RC_ReviewMinTiles = "review_min_tiles";  // int
    static constexpr std::string_view RC_IdleSecondsForResource =
        "idle_seconds_for_resource";  // float, seconds
};
