// Geometry of the body parts. The bell is a paraboloid cap whose lower part draws in and down as
// it contracts; the inner dome, the margin band, the organs and the joints are all placed from
// the same contraction value, so they move with the bell's edge.
#include "tools/meshpack/jellyfish_shapes.h"

#include <cmath>

namespace driftglow::meshpack {
namespace {

constexpr float kPi = 3.14159265358979f;

// Ring sizes of both domes from the apex down: with the apex vertex, 273 vertices; the fan and
// the zipped bands between rings give 512 triangles.
constexpr int kDomeRings[] = {8, 16, 24, 32, 32, 32, 32, 32, 32, 32};
constexpr int kDomeRingCount = 10;
constexpr int kDomeVertexCount = 273;
constexpr int kInnerDomeExtraVertices = 634;

Point3 operator-(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 operator+(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 operator*(Point3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Point3 Cross(Point3 a, Point3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 Normalized(Point3 a) {
    const float length = std::sqrt(Dot(a, a));
    return length > 0 ? a * (1.0f / length) : Point3{0, 1, 0};
}

// The profile of a dome: s runs from the apex (0) to the rim (1), theta around the axis.
struct DomeProfile {
    float radius;                 // rim radius when relaxed
    float apexHeight, rimHeight;  // when relaxed
    // At full contraction: the apex rises, the rim drops, the whole bell narrows (squeeze) and
    // its margin curls in a little more (rimDraw), staying outside the ring of inner joints.
    float apexLift, rimDrop, squeeze, rimDraw;
    float lobes;  // depth of the eight shallow lobes of the margin
};
constexpr DomeProfile kBell = {6.8f, 4.5f, 0.7f, 0.4f, 1.2f, 0.18f, 0.08f, 0.025f};
constexpr DomeProfile kInnerDome = {3.4f, 3.0f, 0.9f, 0.3f, 0.6f, 0.12f, 0.05f, 0.0f};

Point3 DomePoint(const DomeProfile& dome, float s, float theta, float c) {
    const float q = std::sin(s * kPi / 2);
    const float edge = s * s * s;
    const float r = dome.radius * q * (1 - dome.squeeze * c) * (1 - dome.rimDraw * c * edge) *
                    (1 + dome.lobes * edge * s * std::cos(8 * theta));
    const float rimY = dome.rimHeight - dome.rimDrop * c;
    const float apexY = dome.apexHeight + dome.apexLift * c;
    return {r * std::cos(theta), rimY + (apexY - rimY) * (1 - q * q), r * std::sin(theta)};
}

// Turns every face so that its geometric normal, (b - a) x (c - a), points away from the given
// inside point: clockwise seen from outside, as Direct3D's default front faces are.
template <typename Inside>
void OrientFaces(Shape& shape, Inside inside) {
    for (auto& face : shape.faces) {
        const Point3 a = shape.positions[face[0]], b = shape.positions[face[1]], c = shape.positions[face[2]];
        const Point3 centre = (a + b + c) * (1.0f / 3);
        if (Dot(Cross(b - a, c - a), centre - inside(face[0])) < 0) {
            std::swap(face[1], face[face.size() - 1]);
        }
    }
}

void SmoothNormals(Shape& shape) {
    shape.normals.assign(shape.positions.size(), Point3{});
    for (const auto& face : shape.faces) {
        const Point3 a = shape.positions[face[0]], b = shape.positions[face[1]], c = shape.positions[face[2]];
        const Point3 n = Cross(b - a, c - a);
        for (auto v : face) shape.normals[v] = shape.normals[v] + n;
    }
    for (Point3& n : shape.normals) n = Normalized(n);
}

Shape Dome(const DomeProfile& dome, float c) {
    Shape shape;
    std::vector<int> ringStart;
    shape.positions.push_back(DomePoint(dome, 0, 0, c));
    shape.texcoords = {0.5f, 0.5f};
    for (int ring = 0; ring < kDomeRingCount; ++ring) {
        ringStart.push_back(static_cast<int>(shape.positions.size()));
        const float s = static_cast<float>(ring + 1) / kDomeRingCount;
        for (int j = 0; j < kDomeRings[ring]; ++j) {
            const float theta = 2 * kPi * static_cast<float>(j) / static_cast<float>(kDomeRings[ring]);
            shape.positions.push_back(DomePoint(dome, s, theta, c));
            const float q = std::sin(s * kPi / 2);
            shape.texcoords.push_back(0.5f + 0.5f * q * std::cos(theta));
            shape.texcoords.push_back(0.5f + 0.5f * q * std::sin(theta));
        }
    }
    for (int j = 0; j < kDomeRings[0]; ++j) {
        shape.faces.push_back({0, static_cast<std::uint32_t>(ringStart[0] + j),
                               static_cast<std::uint32_t>(ringStart[0] + (j + 1) % kDomeRings[0])});
    }
    // Zip each ring to the next by angle: n_a + n_b triangles per band.
    for (int ring = 0; ring + 1 < kDomeRingCount; ++ring) {
        const int na = kDomeRings[ring], nb = kDomeRings[ring + 1];
        const auto a = [&](int i) { return static_cast<std::uint32_t>(ringStart[ring] + i % na); };
        const auto b = [&](int j) { return static_cast<std::uint32_t>(ringStart[ring + 1] + j % nb); };
        int i = 0, j = 0;
        while (i < na || j < nb) {
            const bool advanceA = j == nb || (i < na && (i + 1) * nb <= (j + 1) * na);
            if (advanceA) {
                shape.faces.push_back({a(i), a(i + 1), b(j)});
                ++i;
            } else {
                shape.faces.push_back({a(i), b(j + 1), b(j)});
                ++j;
            }
        }
    }
    OrientFaces(shape, [](std::uint32_t) { return Point3{0, -10, 0}; });
    SmoothNormals(shape);
    return shape;
}

}  // namespace

float Contraction(int keyframe) {
    // A quick contraction over the first 30 % of the cycle, then a slow relaxation.
    const float t = static_cast<float>(keyframe % kKeyframeCount) / kKeyframeCount;
    if (t < 0.3f) {
        const float x = std::sin(kPi / 2 * t / 0.3f);
        return x * x;
    }
    const float x = std::cos(kPi / 2 * (t - 0.3f) / 0.7f);
    return x * x;
}

Shape BellShape(int keyframe) { return Dome(kBell, Contraction(keyframe)); }

std::vector<Point3> BellJoints(int keyframe) {
    const float c = Contraction(keyframe);
    // The inner ring sits where the relaxed bell has radius 6.2: s with sin(s pi / 2) = 6.2 / 6.8.
    const float innerS = std::asin(6.2f / 6.8f) * 2 / kPi;
    std::vector<Point3> joints;
    for (float s : {1.0f, innerS}) {
        for (int j = 0; j < 32; ++j) {
            joints.push_back(DomePoint(kBell, s, 2 * kPi * static_cast<float>(j) / 32, c));
        }
    }
    return joints;
}

Shape InnerDomeShape(int keyframe) {
    Shape shape = Dome(kInnerDome, Contraction(keyframe) * 0.7f);
    if (keyframe >= 2) {
        // The exporter's copies along texture seams: carried in the file, used by no face.
        for (int e = 0; e < kInnerDomeExtraVertices; ++e) {
            const int v = e % kDomeVertexCount;
            shape.positions.push_back(shape.positions[v]);
            shape.normals.push_back(shape.normals[v]);
            shape.texcoords.push_back(shape.texcoords[2 * v]);
            shape.texcoords.push_back(shape.texcoords[2 * v + 1]);
        }
    }
    return shape;
}

std::vector<Point3> InnerDomeJoints(int keyframe) {
    const float c = Contraction(keyframe);
    std::vector<Point3> joints;
    for (int j = 0; j < 12; ++j) {
        const float theta = 2 * kPi * (static_cast<float>(j) + 0.5f) / 12;
        const float r = 0.7f * (1 - 0.15f * c);
        joints.push_back({r * std::cos(theta), 2.0f + 0.25f * c, r * std::sin(theta)});
    }
    return joints;
}

Shape RimBandShape(int keyframe) {
    const float c = Contraction(keyframe);
    constexpr int kAround = 64, kAcross = 4;
    Shape shape;
    std::vector<Point3> centres;
    for (int j = 0; j < kAround; ++j) {
        const float theta = 2 * kPi * static_cast<float>(j) / kAround;
        const Point3 rim = DomePoint(kBell, 1, theta, c);
        const Point3 centre = rim + Point3{0, -0.15f, 0};
        const Point3 radial = Normalized({rim.x, 0, rim.z});
        for (int m = 0; m < kAcross; ++m) {
            const float phi = kPi / 4 + kPi / 2 * static_cast<float>(m);
            const float across = std::cos(phi), up = std::sin(phi);
            shape.positions.push_back(centre + radial * (0.3f * across) + Point3{0, 0.12f * up, 0});
            shape.normals.push_back(Normalized(radial * (across / 0.3f) + Point3{0, up / 0.12f, 0}));
            centres.push_back(centre);
        }
    }
    for (int j = 0; j < kAround; ++j) {
        for (int m = 0; m < kAcross; ++m) {
            const auto at = [](int jj, int mm) {
                return static_cast<std::uint32_t>((jj % kAround) * kAcross + mm % kAcross);
            };
            shape.faces.push_back({at(j, m), at(j, m + 1), at(j + 1, m + 1), at(j + 1, m)});
        }
    }
    OrientFaces(shape, [&](std::uint32_t v) { return centres[v]; });
    return shape;
}

Shape OrganShape(int piece, int keyframe) {
    const float c = Contraction(keyframe);
    constexpr int kGrid = 9;
    const float middle = kPi / 4 + kPi / 2 * static_cast<float>(piece);
    Shape shape;
    std::vector<Point3> centres;
    for (int iu = 0; iu < kGrid; ++iu) {
        const float u = static_cast<float>(iu) / (kGrid - 1);
        const float along = 2 * u - 1;
        // A horseshoe: the ends curl in towards the axis; it thickens in the middle.
        const float angle = middle + along * 0.8f + 0.08f * c * std::sin(kPi * u + static_cast<float>(piece));
        const float reach = 0.65f * (1 - 0.1f * c) * (1 - 0.3f * along * along);
        const Point3 radial{std::cos(angle), 0, std::sin(angle)};
        const Point3 centre = radial * reach + Point3{0, 1.7f + 0.25f * c + 0.05f * std::sin(kPi * u), 0};
        const float thickness = (0.07f + 0.19f * std::sin(kPi * u)) * (1 + 0.1f * c);
        for (int iv = 0; iv < kGrid; ++iv) {
            const float v = static_cast<float>(iv) / (kGrid - 1);
            const float phi = 2 * kPi * v;
            const float across = std::cos(phi), up = std::sin(phi);
            shape.positions.push_back(centre + radial * (thickness * across) + Point3{0, 0.7f * thickness * up, 0});
            shape.normals.push_back(Normalized(radial * across + Point3{0, up / 0.7f, 0}));
            shape.texcoords.push_back(u);
            shape.texcoords.push_back(v);
            centres.push_back(centre);
        }
    }
    for (int iu = 0; iu + 1 < kGrid; ++iu) {
        for (int iv = 0; iv + 1 < kGrid; ++iv) {
            const auto at = [](int a, int b) { return static_cast<std::uint32_t>(a * kGrid + b); };
            shape.faces.push_back({at(iu, iv), at(iu, iv + 1), at(iu + 1, iv + 1), at(iu + 1, iv)});
        }
    }
    OrientFaces(shape, [&](std::uint32_t v) { return centres[v]; });
    return shape;
}

}  // namespace driftglow::meshpack
