/*
 * Wraps OpenGL programs, vertex arrays and buffers so that each object's lifetime follows its C++
 * owner. The mesh constructors record the attribute layout in a vertex array once; later uploads
 * refill the same buffers, so drawing only has to bind that array. Element counts are kept on the
 * C++ side and let draw return false before any GL call when there is nothing to show. Methods
 * that bind an array or buffer set that binding back to 0 rather than to what was bound before, so
 * callers can't rely on theirs surviving.
 */
#include "render/GLObjects.h"

#include <array>
#include <map>

namespace sg {

namespace {

/// Compiles one stage; 0 with `log` filled on failure.
GLuint compileShader(GLenum stage, const char* source, std::string& log)
{
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    // Zero-filled, so the text is a valid empty string even if the driver writes nothing; longer
    // messages are cut to 1023 characters.
    char text[1024] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    // Appended, not assigned, because both stages of a program share one log.
    log += text;
    glDeleteShader(shader);
    return 0;
}

} // namespace

GLProgram::GLProgram(const char* vertexSource, const char* fragmentSource)
{
    // Both stages are compiled before either result is tested, so one failed build reports the
    // errors of both.
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexSource, m_log);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource, m_log);
    if (vertex && fragment) {
        m_program = glCreateProgram();
        glAttachShader(m_program, vertex);
        glAttachShader(m_program, fragment);
        glLinkProgram(m_program);
        GLint linked = GL_FALSE;
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            char text[1024] = {};
            glGetProgramInfoLog(m_program, sizeof text, nullptr, text);
            m_log += text;
            // Zeroing the id after deletion makes isValid false and keeps the destructor from
            // deleting the name again.
            glDeleteProgram(m_program);
            m_program = 0;
        }
    }
    // Runs on success and failure alike. A shader still attached to a program is only marked here
    // and goes away with the program; the linked program keeps working.
    if (vertex)
        glDeleteShader(vertex);
    if (fragment)
        glDeleteShader(fragment);
}

GLProgram::~GLProgram()
{
    if (m_program && isGLContextCurrent())
        glDeleteProgram(m_program);
}

GLVertexBuffer::GLVertexBuffer()
{
    glGenVertexArrays(1, &m_array);
    glGenBuffers(1, &m_buffer);
    glBindVertexArray(m_array);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glEnableVertexAttribArray(0);
    // Takes its source from the buffer bound to GL_ARRAY_BUFFER at this moment and stores it in
    // the bound vertex array, so both must be bound first. The null pointer is byte offset 0 in
    // that buffer.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GLVertexBuffer::~GLVertexBuffer()
{
    if (!isGLContextCurrent())
        return;
    glDeleteBuffers(1, &m_buffer);
    glDeleteVertexArrays(1, &m_array);
}

void GLVertexBuffer::upload(const std::vector<float>& positions)
{
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    // Replaces the storage under the same buffer name, so the attribute pointer set in the
    // constructor stays valid.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)), positions.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Counts whole vertices: 10 floats give 3, and the leftover float is uploaded but not drawn.
    m_count = static_cast<GLsizei>(positions.size() / 3);
}

bool GLVertexBuffer::draw(GLenum mode) const
{
    if (m_count == 0)
        return false;
    glBindVertexArray(m_array);
    glDrawArrays(mode, 0, m_count);
    glBindVertexArray(0);
    return true;
}

GLIndexedMesh::GLIndexedMesh()
{
    glGenVertexArrays(1, &m_array);
    glGenBuffers(1, &m_positions);
    glGenBuffers(1, &m_corners);
    glBindVertexArray(m_array);
    glBindBuffer(GL_ARRAY_BUFFER, m_positions);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_corners); // kept by the vertex array
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GLIndexedMesh::~GLIndexedMesh()
{
    if (!isGLContextCurrent())
        return;
    glDeleteBuffers(1, &m_positions);
    glDeleteBuffers(1, &m_corners);
    glDeleteVertexArrays(1, &m_array);
}

void GLIndexedMesh::upload(const std::vector<float>& positions, const std::vector<GLuint>& corners)
{
    // Binding the array also brings back its element buffer, which is why m_corners needs no bind
    // of its own before its data is replaced below.
    glBindVertexArray(m_array);
    glBindBuffer(GL_ARRAY_BUFFER, m_positions);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)), positions.data(),
                 GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(GLuint)), corners.data(),
                 GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The draw count is corners, not positions: a quad of 4 positions and 6 corners draws 6.
    m_count = static_cast<GLsizei>(corners.size());
}

bool GLIndexedMesh::draw() const
{
    if (m_count == 0)
        return false;
    glBindVertexArray(m_array);
    glDrawElements(GL_TRIANGLES, m_count, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    return true;
}

GLInstancedMesh::GLInstancedMesh(const std::vector<float>& positions)
{
    // Each distinct position is stored once and the corners index it: a
    // software rasteriser shades a vertex once per fetch of it, and a closed
    // mesh's triangle list repeats each vertex about six times.
    std::vector<float> distinct;
    std::vector<GLuint> corners;
    corners.reserve(positions.size() / 3);
    std::map<std::array<float, 3>, GLuint> indexOf;
    // Writing the test as at + 2 < size avoids an unsigned underflow on an empty list and skips an
    // incomplete position at the end.
    for (size_t at = 0; at + 2 < positions.size(); at += 3) {
        const std::array<float, 3> position{positions[at], positions[at + 1], positions[at + 2]};
        // The candidate index is the next free slot and is used only if the position is new;
        // otherwise the entry keeps its first index. Triangles A B C and C B D give 4 distinct
        // positions and corners 0 1 2 2 1 3. Matching is by exact value, so nearly equal positions
        // stay separate.
        const auto [entry, added] = indexOf.try_emplace(position, static_cast<GLuint>(distinct.size() / 3));
        if (added)
            distinct.insert(distinct.end(), position.begin(), position.end());
        corners.push_back(entry->second);
    }
    m_count = static_cast<GLsizei>(corners.size());
    glGenVertexArrays(1, &m_array);
    glGenBuffers(1, &m_mesh);
    glGenBuffers(1, &m_corners);
    glGenBuffers(1, &m_instances);
    glBindVertexArray(m_array);
    glBindBuffer(GL_ARRAY_BUFFER, m_mesh);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(distinct.size() * sizeof(float)), distinct.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_corners);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(GLuint)), corners.data(),
                 GL_STATIC_DRAW);
    // Attribute 0 has already captured m_mesh, so rebinding here affects only the attributes set
    // up below.
    glBindBuffer(GL_ARRAY_BUFFER, m_instances);
    const GLsizei stride = kFloatsPerInstance * sizeof(float);
    for (GLuint attribute = 1; attribute <= 5; ++attribute) {
        // Offsets run 0, 16, 32, 48 for the columns and 64 for the colour, within a stride of 80
        // bytes.
        const size_t offset = (attribute - 1) * 4 * sizeof(float); // four matrix columns, then the colour
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        // Advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(attribute, 1);
    }
    // The array is released while its element buffer is still bound, since unbinding that buffer
    // first would erase it from the array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GLInstancedMesh::~GLInstancedMesh()
{
    if (!isGLContextCurrent())
        return;
    glDeleteBuffers(1, &m_mesh);
    glDeleteBuffers(1, &m_corners);
    glDeleteBuffers(1, &m_instances);
    glDeleteVertexArrays(1, &m_array);
}

bool GLInstancedMesh::draw(GLenum mode, const std::vector<float>& instances) const
{
    // Rounds down to whole instances: 45 floats draw 2.
    const auto instanceCount = static_cast<GLsizei>(instances.size() / kFloatsPerInstance);
    if (instanceCount == 0 || m_count == 0)
        return false;
    // The array buffer binding is not vertex array state, so the upload can come before the array
    // is bound. The method is const because only the buffer's contents change, not the members.
    glBindBuffer(GL_ARRAY_BUFFER, m_instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(m_array);
    glDrawElementsInstanced(mode, m_count, GL_UNSIGNED_INT, nullptr, instanceCount);
    glBindVertexArray(0);
    return true;
}

} // namespace sg
