/*
 * Compiles two shader stages, links them and owns the resulting program. Build first drops the
 * previous program and its cached locations, then stores a new handle only after a successful
 * link, so valid() reports a usable program. Failures at either step end in error_ and the log,
 * with the GL objects made on the way deleted.
 */
#include "engine/render/gl/GlProgram.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL counts the terminating zero in the length, so 1 or less means an empty log.
  if (length <= 1) return "(no log)";
  std::vector<char> text(static_cast<size_t>(length));
  glGetShaderInfoLog(shader, length, nullptr, text.data());
  std::string s(text.data());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  if (length <= 1) return "(no log)";
  std::vector<char> text(static_cast<size_t>(length));
  glGetProgramInfoLog(program, length, nullptr, text.data());
  std::string s(text.data());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Returns 0 with the reason in error when the stage does not compile.
GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  // A null length array tells GL that the text is zero-terminated. GL copies the source here, so
  // the string need not outlive the call.
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log has to be read before the shader is deleted.
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() { Release(); }

// The handle is an integer that a plain copy would leave in both objects, and both destructors
// would then delete it; exchanging it for 0 leaves one owner.
GlProgram::GlProgram(GlProgram&& other) noexcept
    : program_(std::exchange(other.program_, 0)),
      name_(std::move(other.name_)),
      error_(std::move(other.error_)),
      uniforms_(std::move(other.uniforms_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    Release();
    program_ = std::exchange(other.program_, 0);
    name_ = std::move(other.name_);
    error_ = std::move(other.error_);
    uniforms_ = std::move(other.uniforms_);
  }
  return *this;
}

bool GlProgram::IsEs() { return !epoxy_is_desktop_gl(); }

std::string GlProgram::HeaderPrefix() {
  // GLSL wants the version directive ahead of any other code, so the bodies must not carry one of
  // their own.
  return IsEs() ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
}

bool GlProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody) {
  // Releasing before compiling means a failed rebuild leaves no program, not the earlier one.
  Release();
  name_ = std::string(name);
  error_.clear();
  const std::string prefix = HeaderPrefix();
  GLuint vs = Compile(GL_VERTEX_SHADER, prefix + std::string(vertexBody), error_);
  // The fragment stage is skipped once the vertex stage fails, so error_ holds the first failure.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, prefix + std::string(fragmentBody), error_) : 0;
  if (!vs || !fs) {
    // On this path fs is 0 whichever stage failed, so only vs can need deleting.
    if (vs) glDeleteShader(vs);
    Log::Error(engine::LogCategory::Render, "GlProgram \"", name_, "\": ", error_);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Shaders are only needed until the link; flagged for deletion, GL frees them with the program.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    // As with the shaders, the log goes with the program, so it is copied out before the delete.
    error_ = "link: " + ProgramLog(program);
    glDeleteProgram(program);
    Log::Error(engine::LogCategory::Render, "GlProgram \"", name_, "\": ", error_);
    return false;
  }
  program_ = program;
  return true;
}

void GlProgram::Use() const { glUseProgram(program_); }

GLint GlProgram::Uniform(const std::string& name) {
  if (!program_) return -1;
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  GLint location = glGetUniformLocation(program_, name.c_str());
  // A location of -1 is cached too, so a name the program lacks also costs just one GL query.
  uniforms_.emplace(name, location);
  return location;
}

void GlProgram::Release() {
  if (program_) glDeleteProgram(program_);
  program_ = 0;
  // Locations belong to one linked program and the next may number them differently, so they are
  // forgotten with it.
  uniforms_.clear();
}

}  // namespace engine
