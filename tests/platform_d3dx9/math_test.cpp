// The D3DX matrix and vector helpers against hand-computed tables (row-vector convention).
#include "platform/d3dx9/d3dx9_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct MatrixCase {
    std::string name;
    D3DXMATRIX actual;
    D3DXMATRIX expected;
};

// Compares element by element. The tolerance is 1e-5 for values up to 1 and grows with larger
// ones, since a float keeps relative precision: 196.0223 is allowed about 0.002. Elements are
// named from 1 as in the D3DX members, so row 3, column 2 is reported as 43.
void expectMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, const std::string& name) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const float tolerance = 1e-5f * std::max(1.0f, std::fabs(expected.m[row][column]));
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column], tolerance)
                << name << " element " << row + 1 << column + 1;
        }
    }
}

// Scaling and translation share this signature, so one helper serves both. Like the helpers below,
// it also checks that the function returns its output pointer, which is what lets D3DX calls be
// nested.
D3DXMATRIX call(D3DXMATRIX* (*make)(D3DXMATRIX*, FLOAT, FLOAT, FLOAT), FLOAT a, FLOAT b, FLOAT c) {
    D3DXMATRIX m;
    EXPECT_EQ(make(&m, a, b, c), &m);
    return m;
}

// The vectors are taken by value so that the tables can pass brace lists; the addresses handed to
// D3DX stay valid for the call.
D3DXMATRIX lookAt(D3DXMATRIX* (*make)(D3DXMATRIX*, const D3DXVECTOR3*, const D3DXVECTOR3*, const D3DXVECTOR3*),
                  D3DXVECTOR3 eye, D3DXVECTOR3 at, D3DXVECTOR3 up) {
    D3DXMATRIX m;
    EXPECT_EQ(make(&m, &eye, &at, &up), &m);
    return m;
}

D3DXMATRIX perspectiveFovLH(FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf) {
    D3DXMATRIX m;
    EXPECT_EQ(D3DXMatrixPerspectiveFovLH(&m, fovy, aspect, zn, zf), &m);
    return m;
}

D3DXMATRIX orthoRH(FLOAT w, FLOAT h, FLOAT zn, FLOAT zf) {
    D3DXMATRIX m;
    EXPECT_EQ(D3DXMatrixOrthoRH(&m, w, h, zn, zf), &m);
    return m;
}

D3DXMATRIX rotationX(FLOAT angle) {
    D3DXMATRIX m;
    EXPECT_EQ(D3DXMatrixRotationX(&m, angle), &m);
    return m;
}

D3DXMATRIX identity() {
    D3DXMATRIX m;
    EXPECT_EQ(D3DXMatrixIdentity(&m), &m);
    return m;
}

// The output is separate from both inputs here; writing over an input has its own test.
D3DXMATRIX multiply(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    D3DXMATRIX m;
    EXPECT_EQ(D3DXMatrixMultiply(&m, &a, &b), &m);
    return m;
}

TEST(D3DXMatrixHelpers, MatchHandComputedTables) {
    const D3DXMATRIX scale = call(D3DXMatrixScaling, 2, 3, 4);
    const D3DXMATRIX move = call(D3DXMatrixTranslation, 1, 2, 3);
    // Some entries worked out: moving then scaling gives the last row 1 * 2, 2 * 3, 3 * 4 = 2, 6,
    // 12. The square perspective has cot(pi/4) = 1, depth scale 10 / (10 - 2) = 1.25 and offset -2
    // * 1.25 = -2.5. The wide orthographic one has 2 / 8 = 0.25, 2 / 4 = 0.5 and 1 / (0 - 10) =
    // -0.1.
    const MatrixCase cases[] = {
        {"identity", identity(), D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"scaling", scale, D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1)},
        {"translation", move, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1)},
        // The left factor applies first: scaling then moving keeps the move unscaled.
        {"scale x move", multiply(scale, move), D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1)},
        {"move x scale", multiply(move, scale), D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1)},
        {"rotation x pi/2", rotationX(1.5707964f), D3DXMATRIX(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1)},
        {"rotation x pi/6", rotationX(0.52359878f),
         D3DXMATRIX(1, 0, 0, 0, 0, 0.8660254f, 0.5f, 0, 0, -0.5f, 0.8660254f, 0, 0, 0, 0, 1)},
        // The scene camera: eye (0, -30, -200) looking at (0, -50, 0); z axis (0, -20, 200) / 200.998.
        {"look at LH", lookAt(D3DXMatrixLookAtLH, {0, -30, -200}, {0, -50, 0}, {0, 1, 0}),
         D3DXMATRIX(1, 0, 0, 0, 0, 0.9950372f, -0.09950372f, 0, 0, 0.09950372f, 0.9950372f, 0, 0, 49.75186f, 196.0223f,
                    1)},
        // Right-handed: the view looks down -z, so the eye at +2 on z ends at view z = -2.
        {"look at RH", lookAt(D3DXMatrixLookAtRH, {0, 0, 2}, {0, 0, 0}, {0, 1, 0}),
         D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -2, 1)},
        {"look at RH sideways", lookAt(D3DXMatrixLookAtRH, {3, 0, 0}, {0, 0, 0}, {0, 1, 0}),
         D3DXMATRIX(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -3, 1)},
        // fov pi/7: y scale cot(pi/14) = 4.3812863, x scale / (4/3); depth zf/(zf-zn) = 1.001001.
        {"perspective fov LH", perspectiveFovLH(0.44879895f, 4.0f / 3.0f, 1, 1000),
         D3DXMATRIX(3.2859647f, 0, 0, 0, 0, 4.3812863f, 0, 0, 0, 0, 1.001001f, 1, 0, 0, -1.001001f, 0)},
        {"perspective fov LH square", perspectiveFovLH(1.5707964f, 1, 2, 10),
         D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.25f, 1, 0, 0, -2.5f, 0)},
        {"ortho RH", orthoRH(2, 2, 1, 20),
         D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1.0f / 19, 0, 0, 0, -1.0f / 19, 1)},
        {"ortho RH wide", orthoRH(8, 4, 0, 10), D3DXMATRIX(0.25f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.1f, 0, 0, 0, 0, 1)},
    };
    for (const MatrixCase& c : cases) {
        expectMatrixNear(c.actual, c.expected, c.name);
    }
}

TEST(D3DXMatrixHelpers, MultiplyMayWriteOverAnInput) {
    D3DXMATRIX a = call(D3DXMatrixTranslation, 1, 2, 3);
    const D3DXMATRIX b = call(D3DXMatrixScaling, 2, 3, 4);
    // The output is also the left factor. The result must equal the move x scale entry of the
    // table, as if the output were a separate matrix.
    D3DXMatrixMultiply(&a, &a, &b);
    expectMatrixNear(a, D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1), "in place");
}

// The quad camera of the post-process: corners land on the clip square at depth 1/19.
TEST(D3DXMatrixHelpers, OrthoQuadCameraMapsCornersOntoTheClipSquare) {
    const D3DXMATRIX view = lookAt(D3DXMatrixLookAtRH, {0, 0, 2}, {0, 0, 0}, {0, 1, 0});
    // The corner at z = 0 is 2 units in front of the eye, at view z = -2. The projection turns
    // that into -2 * (-1/19) - 1/19 = 1/19. An orthographic matrix keeps w at 1, so the divide
    // changes nothing.
    const D3DXMATRIX viewProjection = multiply(view, orthoRH(2, 2, 1, 20));
    const D3DXVECTOR3 corner(-1, 1, 0);
    D3DXVECTOR3 clip;
    EXPECT_EQ(D3DXVec3TransformCoord(&clip, &corner, &viewProjection), &clip);
    EXPECT_NEAR(clip.x, -1, 1e-6);
    EXPECT_NEAR(clip.y, 1, 1e-6);
    EXPECT_NEAR(clip.z, 1.0 / 19, 1e-6);
}

// A point in the world and where it must land after the divide by w.
struct PointCase {
    D3DXVECTOR3 world;
    D3DXVECTOR3 ndc;
};

// LookAtLH x PerspectiveFovLH of the scene camera: the target is the screen centre, depth near 1.
TEST(D3DXMatrixHelpers, SceneCameraProjectsPointsWithPerspectiveDivide) {
    const D3DXMATRIX viewProjection = multiply(lookAt(D3DXMatrixLookAtLH, {0, -30, -200}, {0, -50, 0}, {0, 1, 0}),
                                               perspectiveFovLH(0.44879895f, 4.0f / 3.0f, 1, 1000));
    // The target is 200.998 units from the eye, so its depth is 1.001001 - 1.001001 / 200.998 =
    // 0.996021. Moving 10 units to the right keeps that distance and gives x = 10 * 3.2859647 /
    // 200.998 = 0.163483.
    const PointCase cases[] = {
        {{0, -50, 0}, {0, 0, 0.99602083f}},
        {{10, -50, 0}, {0.16348285f, 0, 0.99602083f}},
        {{0, -40, 0}, {0, 0.21797444f, 0.99599606f}},
        {{-20, -60, 50}, {-0.26105563f, -0.08658669f, 0.99702474f}},
    };
    for (const PointCase& c : cases) {
        D3DXVECTOR3 ndc;
        D3DXVec3TransformCoord(&ndc, &c.world, &viewProjection);
        EXPECT_NEAR(ndc.x, c.ndc.x, 1e-5) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(ndc.y, c.ndc.y, 1e-5);
        // The depths lie close together, the first and third cases only about 0.000025 apart, so z
        // gets a tighter tolerance than x and y.
        EXPECT_NEAR(ndc.z, c.ndc.z, 1e-6);
    }
}

TEST(D3DXVectorHelpers, TransformNormalIgnoresTranslationAndNormalizeKeepsZero) {
    // The left factor applies first: the quarter turn takes +y to +z, then the move adds (5, 6,
    // 7). As a direction, up becomes (0, 0, 1); as a point, the same vector becomes (5, 6, 8).
    D3DXMATRIX m = multiply(rotationX(1.5707964f), call(D3DXMatrixTranslation, 5, 6, 7));
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 direction;
    EXPECT_EQ(D3DXVec3TransformNormal(&direction, &up, &m), &direction);
    EXPECT_NEAR(direction.x, 0, 1e-6);
    EXPECT_NEAR(direction.y, 0, 1e-6);
    EXPECT_NEAR(direction.z, 1, 1e-6);

    D3DXVECTOR3 point;
    D3DXVec3TransformCoord(&point, &up, &m);
    EXPECT_NEAR(point.x, 5, 1e-6);
    EXPECT_NEAR(point.y, 6, 1e-6);
    EXPECT_NEAR(point.z, 8, 1e-6);

    // The length is 5, so the unit vector is (3/5, 0, -4/5).
    const D3DXVECTOR3 v(3, 0, -4);
    D3DXVECTOR3 unit;
    EXPECT_EQ(D3DXVec3Normalize(&unit, &v), &unit);
    EXPECT_NEAR(unit.x, 0.6, 1e-6);
    EXPECT_NEAR(unit.z, -0.8, 1e-6);
    const D3DXVECTOR3 zero(0, 0, 0);
    // A zero vector has no direction, and dividing by its length would give NaN. The result must
    // be exactly zero; unit still holds the previous vector, so a call that wrote nothing would
    // fail.
    D3DXVec3Normalize(&unit, &zero);
    EXPECT_EQ(unit, zero);
}

}  // namespace
