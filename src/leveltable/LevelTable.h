#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// One level: the key its results are stored under (never changes once a level has shipped),
// its scene index, its chapter (from 1), the id of its black heart (an index into the run's
// black-heart state and the HUD's icons), and whether its end screen can offer the dialog.
struct LevelRow {
    std::string_view key;
    int scene = 0;
    int chapter = 0;
    int blackHeart = 0;
    bool dialog = false;
};

// Every level of the game, chapter by chapter in play order. A new level is one row here plus
// its scene generator's entry; `heartrun --levels` prints this table for the generators.
inline constexpr auto LevelRows = std::to_array<LevelRow>({
    {"c1l1", 1, 1, 0, true},
    {"c1l2", 2, 1, 1, true},
    {"c1l3", 3, 1, 2, true},
    {"c2l1", 4, 2, 3, true},
    {"c2l2", 5, 2, 4, true},
    {"c2l3", 6, 2, 5, true},
    {"c3l1", 7, 3, 6, false},
    {"c3l2", 8, 3, 7, false},
    {"c3l3", 9, 3, 8, false},
});

// How a chapter opens on the main menu's chapter select.
enum class ChapterLock {
    Open,                // from the first start
    AfterChapterBefore,  // once the chapter before it is open and that one's last level complete
};

// One chapter: its number (from 1; its levels are the rows above that name it), its title, the
// main menu's screen of its level cards, how it opens, and whether the reduced end-of-level
// dialog of its last level offers the kiss once all of the chapter's black hearts are stored.
struct ChapterRow {
    int chapter = 0;
    std::string_view title;
    std::string_view panel;
    ChapterLock lock = ChapterLock::AfterChapterBefore;
    bool kissOnAllBlackHearts = false;
};

// Every chapter, in play order. `heartrun --levels` prints it beside the levels.
inline constexpr auto ChapterRows = std::to_array<ChapterRow>({
    {1, "Pink Tunnels", "Chapter1Panel", ChapterLock::Open, true},
    {2, "Mine Field", "Chapter2Panel", ChapterLock::AfterChapterBefore, false},
    {3, "Villain's Lair", "Chapter3Panel", ChapterLock::AfterChapterBefore, false},
});

class LevelTable {
public:
    // Room kept for the run's per-level state; a table may not grow past it.
    static constexpr std::size_t MaxRows = 32;

    [[nodiscard]] static std::span<const LevelRow> Rows();
    // Another table in place of the game's (tests; the rows must outlive its use); an empty one
    // or one longer than MaxRows puts the game's back.
    static void Use(std::span<const LevelRow> rows);
    // Null for a scene index that is no level.
    [[nodiscard]] static const LevelRow* ByScene(int sceneIndex);
    // The row's place in the table, which is also its place in the progress store.
    [[nodiscard]] static std::size_t IndexOf(const LevelRow& row);
    [[nodiscard]] static std::optional<std::size_t> IndexOfKey(std::string_view key);
    // The black-heart id that a scene's float field names exactly; none for any other value.
    [[nodiscard]] static std::optional<std::size_t> BlackHeartSlot(float id);
    [[nodiscard]] static int ChapterCount();
    // The rows of one chapter (from 1), in play order; empty for a chapter that has none.
    [[nodiscard]] static std::span<const LevelRow> Chapter(int chapter);
    // The chapter's own row; a chapter of levels that has none (a test's table) opens after
    // the one before it, offers no kiss, and its panel is null.
    [[nodiscard]] static ChapterRow ChapterOf(int chapter);
    // Whether the chapter's last level is `row`.
    [[nodiscard]] static bool IsLastOfItsChapter(const LevelRow& row);
    // The level table and the chapter table as JSON, one row a line.
    [[nodiscard]] static std::string Json();
};
