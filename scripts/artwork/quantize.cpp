// SPDX-License-Identifier: MIT
#include "quantize.hpp"

#include <QImage>

#include <algorithm>
#include <array>
#include <limits>

namespace {

using Vec = std::array<double, 3>;

// The eye resolves green differences best and blue ones worst.
constexpr Vec kWeight = {3.0, 4.0, 2.0};
// The number of k-means passes that move the median-cut centres towards their members' means.
constexpr int kRefinePasses = 8;

// One distinct colour and the number of pixels that have it, kept as a double so it can weight
// sums directly.
struct Colour {
    Vec rgb;
    double count;
};

// Weighted squared distance: (0,0,0) to (10,10,10) gives 3·100 + 4·100 + 2·100 = 900.
double distance(const Vec& a, const Vec& b) {
    double d = 0;
    for (int c = 0; c < 3; ++c)
        d += kWeight[c] * (a[c] - b[c]) * (a[c] - b[c]);
    return d;
}

// Linear scan with a strict comparison, so on a tie the lower palette index wins; this is what
// makes equal distances map consistently.
int nearest(const std::vector<Vec>& palette, const Vec& v) {
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = 0; i < int(palette.size()); ++i) {
        const double d = distance(palette[i], v);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Distinct colours with their pixel counts, in a fixed order so that the result is reproducible.
std::vector<Colour> histogram(const QImage& image) {
    // Masking with RGB_MASK drops alpha, so pixels that differ only in alpha count as one colour.
    std::vector<QRgb> all;
    all.reserve(std::size_t(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            all.push_back(line[x] & RGB_MASK);
    }
    // Sorting groups equal values, and the loop below run-length counts each group.
    std::sort(all.begin(), all.end());
    std::vector<Colour> colours;
    for (std::size_t i = 0; i < all.size();) {
        std::size_t j = i;
        while (j < all.size() && all[j] == all[i])
            ++j;
        colours.push_back(
            {{double(qRed(all[i])), double(qGreen(all[i])), double(qBlue(all[i]))}, double(j - i)});
        i = j;
    }
    return colours;
}

// A box is the range [begin, end) of the colours vector, which split reorders in place.
struct Box {
    std::size_t begin = 0;
    std::size_t end = 0;
    double error = 0; // weighted squared error around the box mean
    int axis = 0;     // channel contributing most of that error
    Vec mean{};
};

// The error per channel is weight · (Σx² − (Σx)²/n), that is weight times n times the variance.
// For example, one pixel at red 0 and one at red 10 give 100 − 100/2 = 50, times 3 = 150; max
// guards against a tiny negative from rounding, and a tie for the axis keeps the lower channel.
Box measure(const std::vector<Colour>& colours, std::size_t begin, std::size_t end) {
    Vec sum{}, sumSq{};
    double n = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const Colour& col = colours[i];
        n += col.count;
        for (int c = 0; c < 3; ++c) {
            sum[c] += col.count * col.rgb[c];
            sumSq[c] += col.count * col.rgb[c] * col.rgb[c];
        }
    }
    Box box{begin, end, 0, 0, {}};
    double worst = -1;
    for (int c = 0; c < 3; ++c) {
        box.mean[c] = sum[c] / n;
        const double e = kWeight[c] * std::max(0.0, sumSq[c] - sum[c] * sum[c] / n);
        box.error += e;
        if (e > worst) {
            worst = e;
            box.axis = c;
        }
    }
    return box;
}

// Splits along the box's worst channel where the two halves' squared error is smallest, which
// spends palette entries on long gradients rather than on a few outliers.
std::pair<Box, Box> split(std::vector<Colour>& colours, const Box& box) {
    // Ties on the axis are broken by the whole colour, so the order, and hence the cut, does not
    // depend on the sort's stability.
    const int axis = box.axis;
    std::sort(colours.begin() + box.begin, colours.begin() + box.end,
              [axis](const Colour& a, const Colour& b) {
                  if (a.rgb[axis] != b.rgb[axis])
                      return a.rgb[axis] < b.rgb[axis];
                  return a.rgb < b.rgb;
              });
    double totalN = 0, totalS = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        totalN += colours[i].count;
        totalS += colours[i].count * colours[i].rgb[axis];
    }
    std::size_t cut = box.begin + 1;
    double best = -1, n = 0, s = 0;
    // Maximising s²/n + rest²/(N − n) is the same as minimising the two halves' summed squared
    // error, because Σx² is fixed. The loop stops one short so neither half is empty. For example,
    // values 0, 0, 10 score 0 + 100/2 = 50 with the cut after the first value and 0 + 100/1 = 100
    // with the cut after the second, so the boxes become {0, 0} and {10}.
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
        n += colours[i].count;
        s += colours[i].count * colours[i].rgb[axis];
        const double rest = totalS - s;
        const double score = s * s / n + rest * rest / (totalN - n);
        if (score > best) {
            best = score;
            cut = i + 1;
        }
    }
    return {measure(colours, box.begin, cut), measure(colours, cut, box.end)};
}

// Splits the box with the largest error among those holding at least two colours until there are
// `target` boxes; this can return fewer centres, which buildPalette pads.
std::vector<Vec> medianCut(std::vector<Colour>& colours, int target) {
    std::vector<Box> boxes{measure(colours, 0, colours.size())};
    while (int(boxes.size()) < target) {
        auto worst = boxes.end();
        for (auto it = boxes.begin(); it != boxes.end(); ++it) {
            if (it->end - it->begin > 1 && (worst == boxes.end() || it->error > worst->error))
                worst = it;
        }
        // Stop when every box is a single colour or every box's colours are identical along all
        // channels.
        if (worst == boxes.end() || worst->error <= 0)
            break;
        const auto [a, b] = split(colours, *worst);
        *worst = a;
        boxes.push_back(b);
    }
    std::vector<Vec> centres;
    for (const Box& box : boxes)
        centres.push_back(box.mean);
    return centres;
}

// Each pass assigns every distinct colour, weighted by its count, to its nearest centre and moves
// the centre to the mean; a centre that wins no colours stays where it was.
void refine(const std::vector<Colour>& colours, std::vector<Vec>& centres) {
    struct Cluster {
        Vec sum{};
        double count = 0;
    };
    for (int pass = 0; pass < kRefinePasses; ++pass) {
        std::vector<Cluster> clusters(centres.size());
        for (const Colour& col : colours) {
            Cluster& cluster = clusters[std::size_t(nearest(centres, col.rgb))];
            cluster.count += col.count;
            for (int c = 0; c < 3; ++c)
                cluster.sum[c] += col.count * col.rgb[c];
        }
        for (std::size_t k = 0; k < centres.size(); ++k) {
            if (clusters[k].count > 0) {
                for (int c = 0; c < 3; ++c)
                    centres[k][c] = clusters[k].sum[c] / clusters[k].count;
            }
        }
    }
}

std::vector<Vec> buildPalette(const QImage& image, int colours) {
    std::vector<Colour> histo = histogram(image);
    std::vector<Vec> centres = medianCut(histo, colours);
    refine(histo, centres);
    for (Vec& v : centres) {
        for (double& c : v)
            c = std::clamp(double(int(c + 0.5)), 0.0, 255.0);
    }
    // Dark to light keeps the palette readable in an image editor.
    std::sort(centres.begin(), centres.end(), [](const Vec& a, const Vec& b) {
        const double la = 0.299 * a[0] + 0.587 * a[1] + 0.114 * a[2];
        const double lb = 0.299 * b[0] + 0.587 * b[1] + 0.114 * b[2];
        return la != lb ? la < lb : a < b;
    });
    // Padding comes after the sort, so the filler black entries sit at the end and the palette
    // always has exactly `colours` entries.
    while (int(centres.size()) < colours)
        centres.push_back(Vec{});
    return centres;
}

} // namespace

IndexedImage quantize(const QImage& source, int colours, double dither) {
    // RGB32 guarantees each scanline is an array of 32-bit QRgb values, which the loop below
    // reads.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const std::vector<Vec> palette = buildPalette(image, colours);

    IndexedImage out;
    out.width = image.width();
    out.height = image.height();
    for (const Vec& v : palette)
        out.palette.push_back(qRgb(int(v[0]), int(v[1]), int(v[2])));
    out.pixels.resize(std::size_t(out.width) * out.height);

    // Serpentine Floyd-Steinberg; rows carry a one-pixel margin on each side.
    std::vector<Vec> errors(out.width + 2, Vec{}), nextErrors(out.width + 2, Vec{});
    for (int y = 0; y < out.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Even rows run left to right and odd rows right to left; step flips the direction in
        // which error is pushed.
        const bool forward = y % 2 == 0;
        const int step = forward ? 1 : -1;
        for (int i = 0; i < out.width; ++i) {
            const int x = forward ? i : out.width - 1 - i;
            // Errors are stored one slot to the right, so e ± step stays within 0..width + 1 at
            // both edges; the margin slots are written but never read.
            const std::size_t e = std::size_t(x + 1);
            Vec v = {qRed(line[x]) + errors[e][0], qGreen(line[x]) + errors[e][1],
                     qBlue(line[x]) + errors[e][2]};
            // Clamping after adding the carried error stops accumulated error from driving a
            // channel outside 0..255.
            for (double& c : v)
                c = std::clamp(c, 0.0, 255.0);
            const int k = nearest(palette, v);
            out.pixels[std::size_t(y) * out.width + x] = std::uint8_t(k);
            for (int c = 0; c < 3; ++c) {
                // The weights 7, 3, 5 and 1 sixteenths add up to the whole error, scaled by
                // dither. With a channel at 100 mapped to 90 and dither 0.6, err is 6, so 2.625
                // goes ahead on this row and 1.125, 1.875 and 0.375 go to the next row.
                const double err = (v[c] - palette[k][c]) * dither;
                errors[e + step][c] += err * 7 / 16;
                nextErrors[e - step][c] += err * 3 / 16;
                nextErrors[e][c] += err * 5 / 16;
                nextErrors[e + step][c] += err * 1 / 16;
            }
        }
        // After the swap, the next row's errors become current and the old buffer is zeroed for
        // reuse.
        errors.swap(nextErrors);
        std::fill(nextErrors.begin(), nextErrors.end(), Vec{});
    }
    return out;
}
