// The D3DX matrix and vector helpers, with the published formulas in the row-vector convention.
#include "platform/d3dx9/d3dx9_math.h"

#include <cmath>
#include <cstring>

namespace {

// Builds and applies 4x4 matrices for row vectors, so a vector is multiplied from the left,
// translation sits in the last row, and in a product the left matrix takes effect first. The
// look-at functions share one body that derives three axes from cross products and normalisation,
// while the two vector transforms share one multiplication and differ in the w they feed it. The
// D3DX functions write through pOut and return it so that calls can be nested. Pointers are used
// without a null check.
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

FLOAT Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// By-value form of D3DXVec3Normalize, for use inside expressions; a zero vector stays zero.
D3DXVECTOR3 Normalized(const D3DXVECTOR3& v) {
    D3DXVECTOR3 result;
    D3DXVec3Normalize(&result, &v);
    return result;
}

// The shared body of both look-at forms: the camera axes in the columns, the eye moved to the
// origin in the last row. `forward` is the direction the view's +z axis takes.
D3DXMATRIX* LookAlong(D3DXMATRIX* pOut, const D3DXVECTOR3& eye, const D3DXVECTOR3& forward, const D3DXVECTOR3& up) {
    const D3DXVECTOR3 zaxis = Normalized(forward);
    // Up needs neither unit length nor a right angle to the view direction, but it must not be
    // parallel to it: the cross product would then be zero and leave no x axis.
    const D3DXVECTOR3 xaxis = Normalized(Cross(up, zaxis));
    // Needs no normalising, since zaxis and xaxis are already unit vectors at right angles.
    const D3DXVECTOR3 yaxis = Cross(zaxis, xaxis);
    *pOut = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0.0f,  //
                       xaxis.y, yaxis.y, zaxis.y, 0.0f,  //
                       xaxis.z, yaxis.z, zaxis.z, 0.0f,  //
                       -Dot(xaxis, eye), -Dot(yaxis, eye), -Dot(zaxis, eye), 1.0f);
    return pOut;
}

// (x, y, z, w) x M for the four components.
void Transform(const D3DXVECTOR3& v, FLOAT w, const D3DXMATRIX& m, FLOAT out[4]) {
    for (int column = 0; column < 4; ++column) {
        out[column] = v.x * m.m[0][column] + v.y * m.m[1][column] + v.z * m.m[2][column] + w * m.m[3][column];
    }
}

}  // namespace

// Copies the whole matrix, so values must point to 16 floats in row order.
D3DXMATRIX::D3DXMATRIX(const FLOAT* values) { std::memcpy(m, values, sizeof(m)); }

D3DXMATRIX::D3DXMATRIX(FLOAT f11, FLOAT f12, FLOAT f13, FLOAT f14, FLOAT f21, FLOAT f22, FLOAT f23, FLOAT f24,
                       FLOAT f31, FLOAT f32, FLOAT f33, FLOAT f34, FLOAT f41, FLOAT f42, FLOAT f43, FLOAT f44)
    : _11(f11),
      _12(f12),
      _13(f13),
      _14(f14),
      _21(f21),
      _22(f22),
      _23(f23),
      _24(f24),
      _31(f31),
      _32(f32),
      _33(f33),
      _34(f34),
      _41(f41),
      _42(f42),
      _43(f43),
      _44(f44) {}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
    D3DXMATRIX result;
    D3DXMatrixMultiply(&result, this, &other);
    return result;
}

// Exact comparison without tolerance: 0.0 equals -0.0, and a matrix holding a NaN is not equal
// even to itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (m[row][column] != other.m[row][column]) {
                return false;
            }
        }
    }
    return true;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut) { return D3DXMatrixScaling(pOut, 1.0f, 1.0f, 1.0f); }

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2) {
    // The product is built in a local so that pOut may be the same matrix as pM1 or pM2; writing
    // in place would overwrite elements still to be read.
    D3DXMATRIX product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            product.m[row][column] = pM1->m[row][0] * pM2->m[0][column] + pM1->m[row][1] * pM2->m[1][column] +
                                     pM1->m[row][2] * pM2->m[2][column] + pM1->m[row][3] * pM2->m[3][column];
        }
    }
    *pOut = product;
    return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, FLOAT sx, FLOAT sy, FLOAT sz) {
    *pOut = D3DXMATRIX(sx, 0.0f, 0.0f, 0.0f,  //
                       0.0f, sy, 0.0f, 0.0f,  //
                       0.0f, 0.0f, sz, 0.0f,  //
                       0.0f, 0.0f, 0.0f, 1.0f);
    return pOut;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z) {
    // The three assignments below set only the offsets, so the other elements must be filled
    // first.
    D3DXMatrixIdentity(pOut);
    pOut->_41 = x;
    pOut->_42 = y;
    pOut->_43 = z;
    return pOut;
}

// The angle is in radians; a quarter turn takes (0, 1, 0) to (0, 0, 1), as the second row becomes
// (0, c, s) = (0, 0, 1).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT angle) {
    const FLOAT c = std::cos(angle);
    const FLOAT s = std::sin(angle);
    *pOut = D3DXMATRIX(1.0f, 0.0f, 0.0f, 0.0f,  //
                       0.0f, c, s, 0.0f,        //
                       0.0f, -s, c, 0.0f,       //
                       0.0f, 0.0f, 0.0f, 1.0f);
    return pOut;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp) {
    return LookAlong(pOut, *pEye, *pAt - *pEye, *pUp);
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp) {
    // Eye minus target makes +z point back at the viewer, so what lies ahead has negative z in
    // view space.
    return LookAlong(pOut, *pEye, *pEye - *pAt, *pUp);
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf) {
    const FLOAT yScale = 1.0f / std::tan(fovy / 2.0f);
    const FLOAT xScale = yScale / aspect;
    // Maps zn to depth 0 and zf to 1 after the division by w, which the fourth column sets to the
    // view z. With zn = 1 and zf = 100, depth is about 1.0101, and z = 100 gives (101.01 - 1.01) /
    // 100 = 1. zn and zf must differ.
    const FLOAT depth = zf / (zf - zn);
    *pOut = D3DXMATRIX(xScale, 0.0f, 0.0f, 0.0f,  //
                       0.0f, yScale, 0.0f, 0.0f,  //
                       0.0f, 0.0f, depth, 1.0f,   //
                       0.0f, 0.0f, -zn * depth, 0.0f);
    return pOut;
}

D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* pOut, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf) {
    // Visible points have negative z here, so the divisor is zn - zf: z = -zn gives 0 and z = -zf
    // gives 1.
    const FLOAT depth = 1.0f / (zn - zf);
    *pOut = D3DXMATRIX(2.0f / w, 0.0f, 0.0f, 0.0f,  //
                       0.0f, 2.0f / h, 0.0f, 0.0f,  //
                       0.0f, 0.0f, depth, 0.0f,     //
                       0.0f, 0.0f, zn * depth, 1.0f);
    return pOut;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    FLOAT result[4];
    // w = 1 lets the translation row take part; the division by the resulting w then undoes a
    // projection.
    Transform(*pV, 1.0f, *pM, result);
    *pOut = D3DXVECTOR3(result[0] / result[3], result[1] / result[3], result[2] / result[3]);
    return pOut;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV, const D3DXMATRIX* pM) {
    FLOAT result[4];
    // w = 0 drops the translation row, so directions are turned and scaled but not moved; the
    // result is not renormalised.
    Transform(*pV, 0.0f, *pM, result);
    *pOut = D3DXVECTOR3(result[0], result[1], result[2]);
    return pOut;
}

// The length is taken before pOut is written, so both pointers may name the same vector. The zero
// test avoids a division by zero.
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* pOut, const D3DXVECTOR3* pV) {
    const FLOAT length = std::sqrt(Dot(*pV, *pV));
    *pOut = length == 0.0f ? D3DXVECTOR3(0.0f, 0.0f, 0.0f) : *pV * (1.0f / length);
    return pOut;
}
