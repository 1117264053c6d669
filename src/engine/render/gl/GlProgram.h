// A linked GL shader program built from GLSL bodies in the common subset of GLSL 330 core
// and GLSL ES 3.00, with the version header chosen at run time, and a cache of uniform
// locations so per-draw code never asks GL for a location twice.
//
//   GlProgram prog;
//   if (!prog.Build("sprite", vertexBody, fragmentBody)) { /* prog.error() says why */ }
//   prog.Use();
//   glUniformMatrix4fv(prog.Uniform("uMvp"), 1, GL_FALSE, mvp.m.data());
//
// Requires a current GL context for every call except error() and valid(); destroy it
// while that context is still current (it deletes the GL program). GL stays out of
// game-facing headers: only render/gl, ui/draw and platform include this.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <epoxy/gl.h>

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;

  /// "#version 330 core\n" on desktop GL, "#version 300 es\nprecision mediump float;\n" on
  /// GL ES; decided from the current context.
  static std::string HeaderPrefix();
  /// True when the current context is GL ES.
  static bool IsEs();

  /// Compiles both bodies behind HeaderPrefix() and links them. Attribute locations are
  /// best fixed in the bodies with layout(location = N). On failure returns false, logs one
  /// error line per stage naming the program and carrying GL's info log, keeps error()
  /// and leaves the program invalid (any earlier program is released first).
  bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody);

  bool valid() const { return program_ != 0; }
  GLuint id() const { return program_; }
  /// The reason of the last failed Build, empty after a successful one.
  const std::string& error() const { return error_; }

  /// glUseProgram(this).
  void Use() const;
  /// Location of a uniform, -1 when the program has none of that name (GL ignores -1, so
  /// the result can be passed on unchecked). Cached per name.
  GLint Uniform(const std::string& name);

 private:
  void Release();

  GLuint program_ = 0;
  std::string name_;
  std::string error_;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine
