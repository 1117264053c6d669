// Draws the UI over the 3D scene: every graphic of every canvas, in UISystem's draw order,
// in the world's Render phase.
//
//   UiRenderer::Of(world, assets);   // once, at start-up, after the 3D renderer (so the UI
//                                    // is drawn after it, on top) and with a GL context
//
// Each frame it lays out every Image (colour × sprite, cut by its fill, rounded, over its
// drop shadow; see ImageGeometry)
// and Text (glyph quads from one font atlas in the text colour; see TextLayout) in screen
// pixels, origin bottom-left, builds one vertex buffer for the frame and draws it with one
// draw call per run of graphics sharing a texture (plain rects share a white texel, all
// texts the atlas), alpha-blended, with no depth test. The graphics on the object of the
// button being pressed are drawn darker (kPressedTint), so a press shows before the click.
//
// Sprites are the renderer's Texture assets by name ("ui/button" = data/textures/ui/button.png,
// loaded through Assets; RegisterRenderComponents registers the loader). A sprite that fails
// to load (one log line per name) draws as a plain rect of its colour. No font (one log
// line): texts are skipped.
//
// GL: needs a current GL 3.3 core or GL ES 3.0 context in Render; with none it logs once and
// draws nothing. Call ReleaseGl() while the context is still current before destroying the
// context; the destructor only frees GL objects if a context is current then.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/ui/draw/FontAtlas.h"
#include "engine/ui/draw/ImageGeometry.h"
#include "engine/ui/draw/TextLayout.h"

namespace engine {

class Graphic;
class Image;
class Text;
class UISystem;

class UiRenderer : public EngineSystem {
 public:
  /// Graphics on a pressed button's object are drawn with their rgb multiplied by this.
  static constexpr float kPressedTint = 0.75f;

  /// The world's UI renderer, created on first use (with the world's UISystem before it).
  /// assets must outlive the world. Call at start-up, not from inside a system phase.
  static UiRenderer& Of(World& world, Assets& assets);
  /// Use Of().
  UiRenderer(World& world, Assets& assets);
  ~UiRenderer() override;

  /// Engine-called: draws the frame's UI into the current framebuffer.
  void Render() override;
  /// Frees the GL objects (the next Render makes them again). Needs the context current.
  void ReleaseGl();

  /// The font texts are drawn with: a file name found as FontAtlas::Find says; takes effect
  /// at the next Render. Default FontAtlas::kDefaultFont.
  void SetFont(std::string fileName);
  FontAtlas& font() { return font_; }

  /// What the last Render drew: draw calls and triangles (0 when it drew nothing).
  struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
  };
  const FrameStats& lastFrame() const { return stats_; }

 private:
  struct Gl;
  struct Vertex;
  struct Batch;
  // The caller's switches that drawing the UI changes, put back afterwards.
  struct SavedGlState {
    bool depthTest, blend, cullFace, scissorTest;
  };

  // Render's steps, in order.
  bool HasGlContext();  // logs the first time there is none
  bool EnsureGl();
  void BuildVertices(const UISystem& ui);
  void UploadAtlas();
  void NormaliseGlyphUvs();
  SavedGlState BeginUiState();
  void UploadVertices();
  void DrawBatches();
  void EndUiState(const SavedGlState& saved);

  void AddImage(const Image& image, const ScreenRect& rect, float scale, float tint);
  void AddShadow(const Image& image, const ScreenRect& rect, float scale);
  // Appends shape_ in colour c (rgb × tint) with the given texture.
  void AddShape(unsigned texture, const Color& c, float tint);
  void AddText(const Text& text, const ScreenRect& rect, float scale, float tint);
  // Appends the laid-out glyphs_ in colour c (rgb × tint), shifted by (dx, dy) pixels.
  void AddGlyphs(const Color& c, float tint, float dx, float dy);
  unsigned SpriteTexture(const std::string& name, float& width, float& height);

  World& world_;     // non-owning: the world owns this system
  Assets& assets_;   // non-owning: outlives the world (see Of)
  FontAtlas font_;
  std::string fontFile_ = FontAtlas::kDefaultFont;
  bool fontTried_ = false;
  std::unique_ptr<Gl> gl_;
  bool glFailed_ = false;
  bool reportedNoContext_ = false;
  FrameStats stats_;

  // Per-frame buffers, kept to avoid allocating in a steady frame.
  std::vector<Graphic*> graphics_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<UiVertex> shape_;
  std::vector<GlyphQuad> glyphs_;
  TextLayout layout_;
};

}  // namespace engine
