/*
 * Builds one JSON object from the game's singletons, the start and play screens, and the engine
 * and ad plugin passed in DumpSources. DumpState gathers the values and the helpers before it work
 * out single ones, each with a fallback so that a dump can be taken before a level or a screen
 * exists. Keys come out in the order they are assigned, because ordered_json keeps insertion
 * order. Texts stay as they are until the last step, which turns the object into one line and
 * replaces bytes that are not UTF-8.
 */
#include "main/Dump.h"

#include <algorithm>
#include <set>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/RewardAdBtnMgr.h"
#include "app/PlayerPrefsManager.h"
#include "app/ProgressNotice.h"
#include "board/BGPanelMgr.h"
#include "board/_3DMgr.h"
#include "core/GameLevelMgr.h"
#include "core/LevelText.h"
#include "core/PlayLogic.h"
#include "core/PlayMgr.h"
#include "engine/Engine.h"
#include "engine/backends/desktop/NotificationSchedule.h"
#include "engine/backends/desktop/HouseAdPlugin.h"
#include "main/DumpLayout.h"
#include "main/SceneQuery.h"
#include "platform/Device.h"
#include "platform/GameObject.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "screens/UIPlay.h"
#include "screens/UIStart.h"
#include "ui/UIManager.h"

namespace tumblo {
namespace {

using Json = nlohmann::ordered_json;

// Gives 0 while the board or its panel manager does not exist.
int PaintedTiles() {
    _3DMgr* board = _3DMgr::Instacne();
    return board && board->bgPanelMgr ? board->bgPanelMgr->PaintedCount() : 0;
}

// A null label reads as empty text. The screen that owns the label is not covered: callers test
// that pointer themselves before they reach through it.
std::string LabelText(const Text* label) { return label ? label->text : std::string(); }

// The best stars stored for the level in play (0 when never won).
int StarsOfLevelInPlay(const PlayMgr& play, const PlayerPrefsManager& prefs) {
    // A daily level's stars are stored by day, the others by level number, so the lookup must
    // follow DailyInPlay.
    const int32_t stars = play.DailyInPlay ? prefs.DailyStars(play.DailyDay) : prefs.LevelStars(play.LevelInPlay);
    return std::max(0, stars);
}

// Sums only as many entries as the loaded set has levels, so stars stored beyond its end do not
// count. Negative entries add nothing: stored 3, -1, 2, 3 with a set of three levels gives 3 + 0 +
// 2 = 5.
int StarsTotal(const PlayerPrefsManager& prefs) {
    const std::vector<int32_t> stars = prefs.AllLevelStars();
    // The inner max comes before the cast because a negative count would turn into a huge size_t,
    // and the limit would be lost.
    const size_t count = std::min(stars.size(), static_cast<size_t>(std::max(0, GameLevelMgr::Instance().levelCout())));
    int total = 0;
    for (size_t i = 0; i < count; ++i) total += std::max(0, stars[i]);
    return total;
}

// Tells levels apart without printing them.
std::string LevelHash(const PlayMgr& play) { return play.playLogic ? LevelKey(play.LevelPlayed) : ""; }

// Logs `message` unless it was the last one logged here: a dump that meets the same fault
// at every look reports it once.
void LogOnce(const std::string& message) {
    // Holds one message, shared by all callers: A, A, B, A is logged as A, B, A.
    static std::string last;
    if (message == last) return;
    last = message;
    Log::Error(message);
}

// A text for the dump. Bytes that are not UTF-8 (another program may have stored them)
// must not abort the dump: it writes them replaced (U+FFFD), and the log says so once for
// each field.
const std::string& Checked(const std::string& text, const std::string& field) {
    // Keyed by field name and kept for the whole process, so a different bad text in the same
    // field later gives no second warning.
    static std::set<std::string> warned;
    // Serialising with the default error handler throws type_error on invalid UTF-8. The result is
    // dropped: this is only the test.
    try {
        (void)Json(text).dump();
    } catch (const Json::type_error&) {
        if (warned.insert(field).second) {
            std::string bytes;
            static const char kHex[] = "0123456789ABCDEF";
            // At most 32 bytes are quoted, which bounds the log line. The message ends in an
            // ellipsis when the text is longer.
            for (size_t i = 0; i < text.size() && i < 32; ++i) {
                // A plain char may be signed, and a byte of 0x80 or more would then give a
                // negative index into kHex.
                const auto b = static_cast<unsigned char>(text[i]);
                // High half first, then low: byte 195 gives 195 >> 4 = 12 and 195 & 15 = 3,
                // written C3.
                bytes += std::string(bytes.empty() ? "" : " ") + kHex[b >> 4] + kHex[b & 15];
            }
            Log::Warning("dump: " + field + " is not valid UTF-8 (bytes " + bytes + (text.size() > 32 ? " ..." : "") +
                         "); written with replacement characters");
        }
    }
    // Returns the caller's own string, unrepaired. The reference may point at a temporary, so use
    // it within the same full expression, as the calls here do.
    return text;
}

// What the device has pending, as the bridge in use (the native stand-in or the Java class)
// answers for it: the automation sees what the game's own calls left on the device.
Json Notifications() {
    // Starts as an array so that both failure paths give [] rather than null.
    Json list = Json::array();
    std::string text;
    try {
        text = JavaBridge::FindClass(JavaBridge::kSupportClass)->CallStaticString("PendingNotifications", {});
    } catch (const std::exception& e) {
        // Goes through LogOnce because a bridge that keeps failing would otherwise add an error
        // with each dump.
        LogOnce(std::string("dump: cannot ask the bridge for the pending notifications: ") + e.what());
        return list;
    }
    NotificationSchedule pending;
    std::string why;
    if (!ParseSchedule(text, pending, why)) {
        LogOnce("dump: the bridge's answer for the pending notifications is not a schedule: " + why);
        return list;
    }
    for (const auto& [id, n] : pending) {
        const std::string field = "notification " + std::to_string(id);
        // A braced list of pairs that each start with a string becomes a JSON object, so this
        // appends one object per notification.
        list.push_back({{"id", n.id},
                        {"delay_days", n.delayDays},
                        {"ticker", Checked(n.ticker, field + " ticker")},
                        {"title", Checked(n.title, field + " title")},
                        {"text", Checked(n.text, field + " text")}});
    }
    return list;
}

}  // namespace

std::string DumpState(const DumpSources& s) {
    PlayMgr& play = PlayMgr::Instance();
    PlayerPrefsManager& prefs = PlayerPrefsManager::Instance();

    Json screens = Json::array();
    for (const auto& tag : UIManager::UIStack) screens.push_back(tag);

    // With no level loaded the block reads [0, 0] and solved is false.
    Json block = Json::array({0, 0});
    bool solved = false;
    if (play.playLogic) {
        block = Json::array({play.playLogic->TrfVec.x, play.playLogic->TrfVec.y});
        solved = play.playLogic->GameSuccess();
    }
    _3DMgr* board = _3DMgr::Instacne();
    // The state is asked for only once the board has its moveMgr; until then the dump says the
    // block is at rest.
    const bool moving = board && board->moveMgr && board->CubeState() == MoveState::Moving;

    // dynamic_cast gives null for a null pointer or another type, and the fields below then fall
    // back to empty text or null.
    auto* uiPlay = dynamic_cast<UIPlay*>(UIManager::GetUI("UIPlay"));
    auto* uiStart = dynamic_cast<UIStart*>(UIManager::GetUI("UIStart"));

    int recorded = 0;
    // Counts line ends, not lines: a last line without its newline is left out, so "a\nb" gives 1
    // and "a\nb\n" gives 2.
    for (char c : play.GameLevelDatas) recorded += c == '\n' ? 1 : 0;

    GameObject* handTip = FindShownUiObject("HandTip");

    Json ads = {{"banner", s.ads ? s.ads->bannerShown() : false},
                {"loads", s.ads ? s.ads->loads() : 0},
                {"shown", s.ads ? s.ads->shown() : 0},
                {"rewarded_ready", s.ads ? s.ads->IsRewardedVideoReady() : false},
                {"rewarded_shown", s.ads ? s.ads->rewardedCount() : 0}};

    Json sounds = Json::array();
    if (s.engine) {
        for (auto& name : s.engine->TakePlayedSounds()) sounds.push_back(name);
    }

    Json out;
    out["time"] = Time::time();
    out["screens"] = screens;
    out["level"] = prefs.CurrentLevel();
    out["levels"] = GameLevelMgr::Instance().levelCout();
    out["progress"] = play.GameProgress;
    out["target"] = play.GameTarget;
    out["solved"] = solved;
    out["block"] = block;
    // These exact spellings are what a reader of the dump has to match.
    out["state"] = moving ? "Moving" : "Stoped";
    out["theme"] = play.Theme;
    out["painted"] = PaintedTiles();
    out["rate_text"] = Checked(uiPlay ? LabelText(uiPlay->RateText) : "", "rate_text");
    out["level_text"] = Checked(uiPlay ? LabelText(uiPlay->LevelText) : "", "level_text");
    out["play_text"] = Checked(uiStart ? LabelText(uiStart->PlayText) : "", "play_text");
    out["prefs"] = {{"LoginTimes", prefs.LoginTimes()},
                    {"PlayerCoin", prefs.PlayerCoin()},
                    {"CurrentLevel", prefs.CurrentLevel()},
                    {"PassedLevel", prefs.PassedLevel()},
                    {"LastLoginDay", Checked(prefs.LastLoginDay(), "prefs.LastLoginDay")},
                    {"Notify", prefs.Notify()},
                    {"Sound", prefs.Sound()},
                    {"PreOfflineTime", Checked(prefs.PreOfflineTime(), "prefs.PreOfflineTime")},
                    {RewardAdBtnMgr::kRewarded, PlayerPrefs::GetInt(RewardAdBtnMgr::kRewarded, 0)}};
    out["notifications"] = Notifications();
    out["ads"] = ads;
    out["sounds"] = sounds;
    out["recorded"] = recorded;
    out["hand_tip"] = handTip != nullptr;
    const std::string hint = uiPlay ? uiPlay->HintShown() : std::string();
    // No hint is written as null, not as an empty string.
    out["hint"] = hint.empty() ? Json(nullptr) : Json(hint);
    out["swipes"] = play.Swipes;
    out["moves"] = play.Moves();
    out["swipes_text"] = uiPlay ? LabelText(uiPlay->SwipesText) : "";
    const std::optional<bool> deadEnd = uiPlay ? uiPlay->DeadEnd() : std::nullopt;
    // Three answers: true, false, or null when the play screen is absent or has no verdict.
    out["dead_end"] = deadEnd ? Json(*deadEnd) : Json(nullptr);
    out["layout"] = s.engine ? LayoutOfScreen(*s.engine) : Json::object();
    const std::optional<int32_t> par = play.Par();
    // Null means no par is known; testing the optional rather than its value keeps a 0 apart from
    // that.
    out["par"] = par ? Json(*par) : Json(nullptr);
    out["stars"] = StarsOfLevelInPlay(play, prefs);
    out["stars_total"] = StarsTotal(prefs);
    out["daily"] = play.DailyInPlay;
    out["level_hash"] = LevelHash(play);
    out["win_text"] = uiStart ? LabelText(uiStart->WinText) : "";
    out["reduced_motion"] = Motion::reduced();
    // Read after Notifications(), which may itself log an error during this dump.
    out["errors"] = Log::ErrorCount();
    const ProgressNotice* notice = ProgressNotice::Instance();
    // Null both when there is no notice object and when it shows nothing.
    out["notice"] = notice && !notice->Shown().empty() ? Json(notice->Shown()) : Json(nullptr);
    // Whatever else holds bytes that are not UTF-8 is replaced too: the dump never fails.
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tumblo
