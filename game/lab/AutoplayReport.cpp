/*
 * Turns a finished run's record into files: a JSON dump of its fields and a chart drawn pixel by
 * pixel. WriteAutoplayReport drives both, calling ToJson for the data and DrawAutoplayChart for
 * the picture, and stops at the first failure. The chart is painted through Canvas, whose lines
 * and text all end in clipped rectangle fills on one bitmap. Whatever is drawn later covers what
 * was drawn before, so the grid comes first and the curves, title and legend after it. The record
 * is only read.
 */
#include "lab/AutoplayReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <system_error>

nlohmann::json AutoplayRecord::ToJson() const {
    // nlohmann::json keeps object keys sorted, so the file lists them alphabetically rather than
    // in the order assigned here.
    nlohmann::json out;
    out["seed"] = seed;
    out["seconds"] = seconds;
    out["tiles_total"] = tilesTotal;
    out["tiles_for_sale"] = tilesForSale;
    out["tiles_at_start"] = tilesAtStart;
    // The tiles open from the start are entries of unlocks too, so they are part of this count.
    out["tiles_unlocked"] = unlocks.size();
    const double all = allOpenAt;
    // A negative time means the last tile for sale never opened; it is written as null, so a
    // reader cannot take -1 for a time.
    out["all_unlocked_at"] = all >= 0.0 ? nlohmann::json(all) : nlohmann::json();
    // Made an array explicitly, so that a run without unlocks writes [] and not null; the worker
    // levels below do the same.
    nlohmann::json tiles = nlohmann::json::array();
    for (const auto& unlock : unlocks)
        tiles.push_back({{"tile", unlock.tile}, {"time", unlock.time}, {"price", unlock.price}});
    out["unlocks"] = tiles;
    out["coins"] = coins;
    // A braced list whose elements are all pairs starting with a string becomes a JSON object,
    // here with three keys.
    out["customers"] = {{"served", served}, {"lost", lost}, {"served_by_workers", servedByWorkers}};
    out["worker_coins"] = workerCoins;
    nlohmann::json levels = nlohmann::json::array();
    for (const auto& w : workers)
        levels.push_back({{"time", w.time}, {"worker", w.worker}, {"level", w.level}});
    out["workers"] = levels;
    // The key is absent, not zero, for a run without random touches, so readers must treat it as
    // optional.
    if (chaosShare > 0.0)
        out["chaos"] = {{"share", chaosShare},
                        {"taps", chaosTaps},
                        {"drags", chaosDrags},
                        {"buttons", chaosButtons},
                        {"sticks", chaosSticks}};
    return out;
}

namespace {

using Rgba = glm::u8vec4;

// A 3x5 pixel font: digits, the letters the chart's labels use, and a few signs. Each glyph is
// five rows of three bits, the high bit on the left.
struct Glyph {
    char c;
    // Top row first. For '1' the rows 2, 6, 2, 2, 7 are the bits 010, 110, 010, 010, 111: a stem
    // with a flag on the left and a foot.
    std::array<std::uint8_t, 5> rows;
};
// Letters are stored in lower case only, because Text lowers each character before the lookup. A
// label that needs a new sign needs a glyph here, or a gap appears in its place.
constexpr Glyph kFont[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'a', {2, 5, 7, 5, 5}}, {'c', {7, 4, 4, 4, 7}},
    {'d', {6, 5, 5, 5, 6}}, {'e', {7, 4, 6, 4, 7}}, {'g', {7, 4, 5, 5, 7}}, {'i', {7, 2, 2, 2, 7}},
    {'k', {5, 5, 6, 5, 5}}, {'l', {4, 4, 4, 4, 7}}, {'m', {5, 7, 7, 5, 5}}, {'n', {6, 5, 5, 5, 5}},
    {'o', {7, 5, 5, 5, 7}}, {'r', {6, 5, 6, 5, 5}}, {'s', {7, 4, 7, 1, 7}}, {'t', {7, 2, 2, 2, 2}},
    {'u', {5, 5, 5, 5, 7}}, {'v', {5, 5, 5, 5, 2}}, {'w', {5, 5, 7, 7, 5}}, {'x', {5, 5, 2, 5, 5}},
    {'p', {7, 5, 7, 4, 4}}, {'h', {5, 5, 7, 5, 5}}, {'b', {6, 5, 6, 5, 6}}, {'f', {7, 4, 6, 4, 4}},
    {'y', {5, 5, 7, 2, 2}}, {'(', {1, 2, 2, 2, 1}}, {')', {4, 2, 2, 2, 4}}, {'/', {1, 1, 2, 4, 4}},
    {':', {0, 2, 0, 2, 0}}, {'.', {0, 0, 0, 0, 2}}, {'-', {0, 0, 7, 0, 0}}, {'+', {0, 2, 7, 2, 0}},
    {'=', {0, 7, 0, 7, 0}}, {'#', {5, 7, 5, 7, 5}},
};

// Draws on a bitmap it does not own, so the image must outlive the canvas.
class Canvas {
public:
    explicit Canvas(Engine::Bitmap& image) : m_image(image) {}

    // Both corners are inclusive: x0 = 3, x1 = 5 paints three columns. The rectangle is clipped to
    // the image first, and one wholly outside leaves an empty loop, so callers may pass
    // coordinates beyond the edges.
    void Fill(int x0, int y0, int x1, int y1, Rgba c) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, m_image.width - 1);
        y1 = std::min(y1, m_image.height - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                m_image.SetPixel(x, y, c);
    }

    // A line of the given thickness (a square brush along the segment).
    void Line(float x0, float y0, float x1, float y1, Rgba c, int thickness = 1) {
        // One step per pixel of the longer axis leaves no gaps in the line. The minimum of 1 keeps
        // the division below valid when both ends coincide, and a single point is then still
        // drawn.
        const int steps = std::max(
            1, static_cast<int>(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))));
        // An even brush leans to the left and up: thickness 2 gives half = 1 and covers x - 1 to
        // x, while thickness 3 covers x - 1 to x + 1.
        const int half = thickness / 2;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
            const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            Fill(x - half, y - half, x - half + thickness - 1, y - half + thickness - 1, c);
        }
    }

    // Text at scale pixels per font pixel; returns the width drawn.
    int Text(int x, int y, const std::string& text, Rgba c, int scale = 2) {
        int cx = x;
        for (char raw : text) {
            // The cast to unsigned char is required: std::tolower is undefined for negative values
            // other than EOF, which a plain char can hold.
            const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
            // Columns 0, 1 and 2 test the bits 4, 2 and 1 of a row, and each set bit becomes a
            // square of scale x scale pixels. A character without a glyph, such as a space, paints
            // nothing but still takes its width.
            for (const Glyph& g : kFont) {
                if (g.c != ch) continue;
                for (int row = 0; row < 5; ++row)
                    for (int col = 0; col < 3; ++col)
                        if (g.rows[row] & (4 >> col))
                            Fill(cx + col * scale, y + row * scale, cx + col * scale + scale - 1,
                                 y + row * scale + scale - 1, c);
            }
            // Three columns of glyph and one of spacing.
            cx += 4 * scale;
        }
        return cx - x;
    }

    // Must match the advance in Text, trailing gap included, since labels are centred and
    // right-aligned by it: "coins" at scale 2 is 5 * 4 * 2 = 40 pixels.
    static int TextWidth(const std::string& text, int scale = 2) {
        return static_cast<int>(text.size()) * 4 * scale;
    }

private:
    Engine::Bitmap& m_image;
};

// A round step for about `ticks` divisions of range: 1, 2 or 5 times a power of ten.
double NiceStep(double range, int ticks) {
    // The lower bound keeps log10 away from zero. For a range of 300 and 8 ticks raw is 37.5 and
    // power is 10; 10 and 20 are too small, so the step is 50 and the axis gets six divisions.
    const double raw = std::max(range, 1e-9) / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    // Reached only if rounding in log10 or pow leaves raw just above the last candidate.
    return 10.0 * power;
}

// Rounds to the nearest whole number, halves away from zero: 12.5 gives "13".
std::string Number(double v) {
    return std::to_string(static_cast<long long>(std::llround(v)));
}

}  // namespace

// Sizes below 200 x 150 are raised to that, which leaves a plot area of at least 80 x 40 pixels
// inside the fixed margins for labels and title.
Engine::Bitmap DrawAutoplayChart(const AutoplayRecord& record, int width, int height) {
    const Rgba background{250, 248, 243, 255}, ink{40, 44, 52, 255}, grid{222, 218, 208, 255},
        line{232, 140, 28, 255}, marker{38, 120, 160, 255}, workersLine{46, 160, 67, 255};
    Engine::Bitmap image(std::max(width, 200), std::max(height, 150), background);
    Canvas canvas(image);
    const int left = 90, right = image.width - 30, top = 50, bottom = image.height - 60;

    // Samples start at second 0, so 61 of them span 60 seconds. The minimum of 1 covers an empty
    // record, which would otherwise give a zero-length axis.
    const double duration =
        std::max(1.0, std::max(record.seconds, static_cast<double>(record.coins.size()) - 1));
    // The workers' payouts over the last minute, at each second.
    std::vector<double> workerRate(record.workerCoins.size(), 0.0);
    // workerCoins is a running total, so a difference gives the payout of a window: second 90
    // takes total 90 minus total 30. Before second 60 the window starts at second 0 and is shorter
    // than a minute.
    for (std::size_t i = 0; i < record.workerCoins.size(); ++i)
        workerRate[i] =
            static_cast<double>(record.workerCoins[i] - record.workerCoins[i >= 60 ? i - 60 : 0]);
    // Starting at 1 keeps the vertical scale above zero when no coin was ever held.
    int maxCoins = 1;
    for (int c : record.coins)
        maxCoins = std::max(maxCoins, c);
    // The payout curve shares the vertical axis with the balance, so the axis must reach the
    // higher of the two.
    for (double r : workerRate)
        maxCoins = std::max(maxCoins, static_cast<int>(r));
    const double xStep = NiceStep(duration, 8);
    const double yStep = NiceStep(maxCoins, 5);
    // Rounded up to a whole step so that the last grid line falls on the plot's edge: 130 seconds
    // with a step of 20 end the axis at 140.
    const double xMax = std::ceil(duration / xStep) * xStep;
    const double yMax = std::ceil(maxCoins / yStep) * yStep;
    // At the default width the plot runs from 90 to 930, so t = 70 on an axis of 140 lands at 510.
    auto X = [&](double t) { return left + static_cast<float>(t / xMax) * (right - left); };
    // Pixel rows count downwards, hence the subtraction: zero coins lie on bottom, yMax on top.
    auto Y = [&](double c) { return bottom - static_cast<float>(c / yMax) * (bottom - top); };

    // Grid, ticks and tick labels.
    for (double t = 0.0; t <= xMax + 1e-9; t += xStep) {
        const int x = static_cast<int>(X(t));
        canvas.Line(x, top, x, bottom, grid);
        canvas.Line(x, bottom, x, bottom + 6, ink);
        const std::string label = Number(t);
        canvas.Text(x - Canvas::TextWidth(label) / 2, bottom + 12, label, ink);
    }
    // The small slack keeps the topmost line when repeated addition of the step ends a hair above
    // yMax.
    for (double c = 0.0; c <= yMax + 1e-9; c += yStep) {
        const int y = static_cast<int>(Y(c));
        canvas.Line(left, y, right, y, grid);
        canvas.Line(left - 6, y, left, y, ink);
        const std::string label = Number(c);
        // Right-aligned against the tick; 5 is half the height of a glyph at scale 2.
        canvas.Text(left - 12 - Canvas::TextWidth(label), y - 5, label, ink);
    }
    canvas.Line(left, top, left, bottom, ink, 2);
    canvas.Line(left, bottom, right, bottom, ink, 2);
    canvas.Text(right - Canvas::TextWidth("time (s)"), bottom + 34, "time (s)", ink);
    canvas.Text(left - 70, top - 30, "coins", ink);

    // A marker per unlock the bot paid for: a vertical tick on the time axis and a dot on the
    // coin line where the unlock happened.
    for (const auto& unlock : record.unlocks) {
        // Tiles open from the start carry time 0 and were not paid for.
        if (unlock.time <= 0.0) continue;
        const float x = X(unlock.time);
        const std::size_t second = static_cast<std::size_t>(unlock.time);
        // An unlock at 12.7 s takes the balance sampled at second 12. One later than the last
        // sample uses that last sample, and with no samples the dot sits on the zero line.
        const int coins = second < record.coins.size()
                              ? record.coins[second]
                              : (record.coins.empty() ? 0 : record.coins.back());
        canvas.Line(x, bottom - 14, x, bottom, marker, 2);
        const int my = static_cast<int>(Y(coins));
        canvas.Fill(static_cast<int>(x) - 3, my - 3, static_cast<int>(x) + 3, my + 3, marker);
    }

    // Coins over time.
    for (std::size_t i = 1; i < record.coins.size(); ++i)
        canvas.Line(X(static_cast<double>(i - 1)), Y(record.coins[i - 1]),
                    X(static_cast<double>(i)), Y(record.coins[i]), line, 2);

    // Drawn after the balance, so it lies on top where the two curves cross.
    for (std::size_t i = 1; i < workerRate.size(); ++i)
        canvas.Line(X(static_cast<double>(i - 1)), Y(workerRate[i - 1]), X(static_cast<double>(i)),
                    Y(workerRate[i]), workersLine, 2);

    // Title: what was played and how far it got.
    std::string title = "coins over time - tiles " + std::to_string(record.unlocks.size()) + "/" +
                        std::to_string(record.tilesTotal) + " (" +
                        std::to_string(record.tilesForSale) + " for sale)";
    // Left out of the title while the time is negative, the same test as in ToJson.
    if (const double all = record.allOpenAt; all >= 0.0)
        title += " - all open at " + Number(all) + " s";
    title += " - served " + std::to_string(record.served) + " - lost " +
             std::to_string(record.lost) + " - seed " + std::to_string(record.seed);
    canvas.Text(left, 16, title, ink);
    // Legend.
    const int lx = right - 260;
    // Entries are 20 pixels apart, each sample centred on the height of its text. The colours must
    // stay those used for the curves and markers above.
    canvas.Line(lx, top + 10, lx + 30, top + 10, line, 2);
    canvas.Text(lx + 40, top + 5, "coins", ink);
    canvas.Fill(lx + 12, top + 27, lx + 18, top + 33, marker);
    canvas.Text(lx + 40, top + 25, "tile unlocked", ink);
    canvas.Line(lx, top + 50, lx + 30, top + 50, workersLine, 2);
    canvas.Text(lx + 40, top + 45, "workers' coins / min", ink);
    canvas.Text(lx + 40, top + 65, "(" + std::to_string(record.servedByWorkers) + " served)", ink);
    return image;
}

// On false the folder may already hold a new report.json, since the chart is written second.
bool WriteAutoplayReport(const AutoplayRecord& record, const std::filesystem::path& dir,
                         std::string& error) {
    std::error_code ec;
    // The error_code overload reports failure without throwing; a folder that already exists is
    // not an error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create the report folder " + dir.string() + ": " + ec.message();
        return false;
    }
    const auto json = dir / "report.json";
    {
        // The inner block closes the file before the chart is drawn.
        std::ofstream out(json);
        out << record.ToJson().dump(2) << "\n";
        if (!out) {
            error = "cannot write " + json.string();
            return false;
        }
    }
    const auto png = dir / "report.png";
    if (!Engine::WritePng(png.string(), DrawAutoplayChart(record))) {
        error = "cannot write " + png.string();
        return false;
    }
    return true;
}
