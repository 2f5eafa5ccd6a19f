// GL_CHECK: in debug builds, stops at the first OpenGL error after a call, naming the call and
// the place; in release builds it is the bare call.
#pragma once

#include <epoxy/gl.h>

#ifdef NDEBUG
#define GL_CHECK(call) call
#else
#include <cstdio>
#include <cstdlib>
#define GL_CHECK(call)                                                                                              \
    do {                                                                                                            \
        call;                                                                                                       \
        if (const GLenum glCheckError = glGetError(); glCheckError != GL_NO_ERROR) {                                \
            std::fprintf(stderr, "%s:%d: OpenGL error 0x%04x after %s\n", __FILE__, __LINE__, glCheckError, #call); \
            std::abort();                                                                                           \
        }                                                                                                           \
    } while (false)
#endif
