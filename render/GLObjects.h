#pragma once
/// \file
/// Owners of the OpenGL objects the renderer makes: a shader program, a
/// vertex array with its buffer, and a framebuffer with colour and depth.
/// Each is made in the context current at construction and deletes its
/// objects in its destructor, which must run with that context (or one
/// sharing with it) current; with no context current at all (the context
/// is already gone) the objects are left to die with it.
///
/// GL functions come through libepoxy, which resolves the 3.3 core ones for
/// whatever context is current.

#include "platform/glutils/GLFramebuffer.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace sg {

using KQGL::GLFramebuffer;
using KQGL::isGLContextCurrent;

/// A linked vertex and fragment shader program.
class GLProgram {
public:
    /// Compiles and links; `isValid` is false (and `log` says why) on failure.
    GLProgram(const char* vertexSource, const char* fragmentSource);
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    bool isValid() const { return m_program != 0; }
    const std::string& log() const { return m_log; }
    GLuint id() const { return m_program; }
    /// The location of a uniform; -1 when the program has none of that name.
    GLint uniform(const char* name) const { return glGetUniformLocation(m_program, name); }

private:
    GLuint m_program = 0;
    std::string m_log;
};

/// A vertex array over one buffer of 3-float positions (attribute 0).
class GLVertexBuffer {
public:
    GLVertexBuffer();
    ~GLVertexBuffer();
    GLVertexBuffer(const GLVertexBuffer&) = delete;
    GLVertexBuffer& operator=(const GLVertexBuffer&) = delete;

    /// Replaces the positions (x, y, z per vertex).
    void upload(const std::vector<float>& positions);
    /// Draws every vertex as `mode` (GL_TRIANGLES, GL_LINES, ...); whether
    /// there was any.
    bool draw(GLenum mode) const;
    GLsizei vertexCount() const { return m_count; }

private:
    GLuint m_array = 0;
    GLuint m_buffer = 0;
    GLsizei m_count = 0;
};

/// A vertex array over 3-float positions (attribute 0) and the triangle
/// corners that index them, both replaced as a whole.
class GLIndexedMesh {
public:
    GLIndexedMesh();
    ~GLIndexedMesh();
    GLIndexedMesh(const GLIndexedMesh&) = delete;
    GLIndexedMesh& operator=(const GLIndexedMesh&) = delete;

    /// Replaces the positions (x, y, z per vertex) and the corners (each
    /// below the number of positions: the caller checks).
    void upload(const std::vector<float>& positions, const std::vector<GLuint>& corners);
    /// Draws the corners as triangles; whether there were any.
    bool draw() const;

private:
    GLuint m_array = 0;
    GLuint m_positions = 0;
    GLuint m_corners = 0;
    GLsizei m_count = 0;
};

/// One mesh of 3-float positions (attribute 0) drawn many times in one call:
/// each instance brings its model-view-projection matrix (attributes 1 to 4,
/// one column each) and its colour (attribute 5). Given as a flat list of
/// corners (triangles or lines), it is kept as its distinct positions and
/// the corners' indices into them.
class GLInstancedMesh {
public:
    /// Floats per instance: 16 of the column-major matrix, 4 of the colour.
    static constexpr int kFloatsPerInstance = 20;

    explicit GLInstancedMesh(const std::vector<float>& positions);
    ~GLInstancedMesh();
    GLInstancedMesh(const GLInstancedMesh&) = delete;
    GLInstancedMesh& operator=(const GLInstancedMesh&) = delete;

    /// Uploads `instances` (kFloatsPerInstance each) and draws the mesh once
    /// per instance as `mode`, in one draw call; nothing for none. Whether
    /// it drew.
    bool draw(GLenum mode, const std::vector<float>& instances) const;

private:
    GLuint m_array = 0;
    GLuint m_mesh = 0;
    GLuint m_corners = 0;
    GLuint m_instances = 0;
    GLsizei m_count = 0; ///< corners
};

} // namespace sg
