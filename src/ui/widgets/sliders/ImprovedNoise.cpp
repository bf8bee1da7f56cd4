/*
 * Computes smooth, repeatable noise for a point in space. It finds the unit cell around the point,
 * hashes the cell's eight corners through the permutation table, takes a gradient value at each
 * and blends the eight by the faded position inside the cell. The table is built on first use and
 * only read afterwards, so equal input gives equal output.
 */
#include "ui/widgets/sliders/ImprovedNoise.h"

#include <array>
#include <cmath>

namespace ImprovedNoise
{
namespace
{
    constexpr std::array<int, 256> basePermutation {
        151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
        8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
        117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
        71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
        55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
        18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
        124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
        28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
        129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
        242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
        181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
        67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180
    };

    struct Table
    {
        Table()
        {
            // The second copy spares the hashing a wrap-around: entries reach 255 and so do the
            // cell coordinates, so the largest index is 255 + 255 + 1 = 511.
            for (int i = 0; i < 256; ++i)
                p[static_cast<size_t> (i)] = p[static_cast<size_t> (i + 256)] = basePermutation[static_cast<size_t> (i)];
        }
        std::array<int, 512> p {};
    };

    const Table& table()
    {
        // C++ initialises a local static once, even when several threads arrive together.
        static const Table t;
        return t;
    }

    double fade (double t)
    {
        // Maps 0, 0.5 and 1 to themselves with zero slope at both ends, so neighbouring cells join
        // without a visible crease.
        return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
    }
    double lerp (double t, double a, double b)
    {
        return a + t * (b - a);
    }

    double grad (int hash, double x, double y, double z)
    {
        // Only the low four bits pick the direction: 0 gives x + y, and 5 gives -x + z.
        const int h = hash & 15;
        const double u = h < 8 ? x : y;
        const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
        return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
    }
}   // namespace

const int* permutation()
{
    return basePermutation.data();
}

double noise (double x, double y, double z)
{
    const auto& p = table().p;
    const double fx = std::floor (x), fy = std::floor (y), fz = std::floor (z);
    // The mask also wraps negatives, -1 becoming 255, so the pattern repeats every 256 units. The
    // floored coordinates must fit an int.
    const int X = static_cast<int> (fx) & 255, Y = static_cast<int> (fy) & 255, Z = static_cast<int> (fz) & 255;
    x -= fx;
    y -= fy;
    z -= fz;
    const double u = fade (x), v = fade (y), w = fade (z);

    auto at = [&p] (int i) { return p[static_cast<size_t> (i)]; };
    const int A = at (X) + Y, AA = at (A) + Z, AB = at (A + 1) + Z;
    const int B = at (X + 1) + Y, BA = at (B) + Z, BB = at (B + 1) + Z;

    // Blends along x first, then y, then z. On whole-number coordinates the result is 0.
    return lerp (w,
                 lerp (v, lerp (u, grad (at (AA), x, y, z), grad (at (BA), x - 1, y, z)),
                       lerp (u, grad (at (AB), x, y - 1, z), grad (at (BB), x - 1, y - 1, z))),
                 lerp (v, lerp (u, grad (at (AA + 1), x, y, z - 1), grad (at (BA + 1), x - 1, y, z - 1)),
                       lerp (u, grad (at (AB + 1), x, y - 1, z - 1), grad (at (BB + 1), x - 1, y - 1, z - 1))));
}
}   // namespace ImprovedNoise
