/*
 * Counts the pixels of each distinct colour, gathers the colours in one box and keeps cutting a
 * box in two along its widest channel until the limit is reached or no box holds two colours. The
 * pixel-weighted mean of each box becomes one palette entry. Lookups scan the finished palette
 * once per distinct colour and remember the answer.
 */
#include "MedianCutPalette.h"

#include <algorithm>
#include <map>

namespace {

// Packs a colour into 24 bits, so distinct colours get distinct keys: (1, 2, 3) gives 0x010203.
std::uint32_t Key(const Rgb& c) {
    return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
}

struct Entry {
    Rgb colour;
    std::uint64_t count = 0;
};

int Channel(const Rgb& c, int axis) {
    return axis == 0 ? c.r : (axis == 1 ? c.g : c.b);
}

// A set of distinct colours. The first box is filled before use and each cut leaves an entry on
// both sides, so Mean never divides by zero.
struct Box {
    std::vector<Entry> entries;

    // The widest channel and its extent; a box of one colour cannot be split.
    std::pair<int, int> WidestAxis() const {
        int best = 0;
        int bestRange = -1;
        for (int axis = 0; axis < 3; ++axis) {
            int lo = 255;
            int hi = 0;
            for (const Entry& e : entries) {
                lo = std::min(lo, Channel(e.colour, axis));
                hi = std::max(hi, Channel(e.colour, axis));
            }
            if (hi - lo > bestRange) {
                bestRange = hi - lo;
                best = axis;
            }
        }
        return {best, bestRange};
    }

    std::uint64_t Weight() const {
        std::uint64_t total = 0;
        for (const Entry& e : entries) {
            total += e.count;
        }
        return total;
    }

    Rgb Mean() const {
        std::uint64_t sum[3] = {0, 0, 0};
        std::uint64_t total = Weight();
        for (const Entry& e : entries) {
            sum[0] += e.colour.r * e.count;
            sum[1] += e.colour.g * e.count;
            sum[2] += e.colour.b * e.count;
        }
        // Adding half the divisor rounds to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 =
        // 3.
        auto avg = [&](std::uint64_t s) { return static_cast<std::uint8_t>((s + total / 2) / total); };
        return {avg(sum[0]), avg(sum[1]), avg(sum[2])};
    }
};

} // namespace

MedianCutPalette::MedianCutPalette(const std::vector<Rgb>& colours, int maxColours) {
    maxColours = std::clamp(maxColours, 1, 256);
    std::map<std::uint32_t, Entry> histogram;
    for (const Rgb& c : colours) {
        Entry& e = histogram[Key(c)];
        e.colour = c;
        ++e.count;
    }
    // Without colours the palette still gets one black entry, so Nearest has an index to return.
    if (histogram.empty()) {
        palette.push_back({});
        return;
    }
    std::vector<Box> boxes(1);
    for (const auto& [key, entry] : histogram) {
        boxes[0].entries.push_back(entry);
    }
    while (static_cast<int>(boxes.size()) < maxColours) {
        // Split the box whose widest channel spans most, weighted by how many pixels it covers,
        // so that large smooth areas get more entries than rare outliers.
        std::size_t chosen = boxes.size();
        double chosenScore = 0.0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            auto [axis, range] = boxes[i].WidestAxis();
            (void)axis;
            if (boxes[i].entries.size() < 2 || range <= 0) {
                continue;
            }
            // A range of 10 over 1000 pixels scores 10000 and is cut before a range of 200 over 20
            // pixels, which scores 4000.
            double score = static_cast<double>(range) * static_cast<double>(boxes[i].Weight());
            if (chosen == boxes.size() || score > chosenScore) {
                chosen = i;
                chosenScore = score;
            }
        }
        if (chosen == boxes.size()) {
            break;
        }
        Box& box = boxes[chosen];
        int axis = box.WidestAxis().first;
        std::sort(box.entries.begin(), box.entries.end(), [axis](const Entry& a, const Entry& b) {
            return Channel(a.colour, axis) < Channel(b.colour, axis);
        });
        std::uint64_t half = box.Weight() / 2;
        std::uint64_t running = 0;
        std::size_t split = 1;
        // Stops before the last entry, so the upper part is never empty. Counts 1, 1, 2 give half
        // = 2, reached after the second entry, so split is 2.
        for (std::size_t i = 0; i + 1 < box.entries.size(); ++i) {
            running += box.entries[i].count;
            split = i + 1;
            if (running >= half) {
                break;
            }
        }
        Box upper;
        upper.entries.assign(box.entries.begin() + static_cast<std::ptrdiff_t>(split), box.entries.end());
        box.entries.resize(split);
        // This may reallocate boxes and invalidate the reference box, so it must stay after the
        // last use of box.
        boxes.push_back(std::move(upper));
    }
    for (const Box& box : boxes) {
        palette.push_back(box.Mean());
    }
}

std::uint8_t MedianCutPalette::Nearest(const Rgb& colour) {
    auto found = cache.find(Key(colour));
    if (found != cache.end()) {
        return found->second;
    }
    std::size_t best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry always
    // replaces it. On a tie the lower index stays.
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        int dr = palette[i].r - colour.r;
        int dg = palette[i].g - colour.g;
        int db = palette[i].b - colour.b;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    // Cached answers stay valid because the palette does not change after construction.
    cache.emplace(Key(colour), static_cast<std::uint8_t>(best));
    return static_cast<std::uint8_t>(best);
}
