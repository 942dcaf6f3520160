#pragma once
// kite::Label: the text node. It shows a UTF-8 string from a TrueType,
// bitmap-font or char-map font atlas, or as one texture rendered with a
// system font. An atlas label is itself the sprite batch node of atlas page
// 0; further pages get batch nodes of their own as children. Setters only
// mark the label dirty: letters are rebuilt at the next visit, or when the
// size or a letter is asked for. Inside a load, text draws its letters from
// the load, and its glyphs are rendered at once so that the atlas pages they
// need are drawn from the load too, not made at the first frame after it.
// System-font text inside a load is measured, not rendered, when its size is
// asked for, and the pixels of that size are drawn from the load then; the
// text is rendered once, when the load prepares the label, drawing only what
// its texture needs beyond them. A label whose pixels the load refused stays
// without text for good.
//
// Label.cpp: creation, font sources and setters; LabelLayout.cpp: the
// rebuild, the letter records and quads; LabelEffects.cpp: effects, shader
// programs and colours; LabelDraw.cpp: visit, drawing and the system-font
// sprites.
#include <cstdint>
#include <string>
#include <vector>

#include "2d/FontAtlas.h"
#include "2d/FontAtlasCache.h"
#include "2d/SpriteBatchNode.h"
#include "base/Protocols.h"
#include "base/StringUtils.h"
#include "renderer/CustomCommand.h"
#include "renderer/FontDefinition.h"
#include "renderer/TextureAtlas.h"

namespace kite {

class EventListenerCustom;
class MissingLetters;
class Sprite;
class Texture2D;

enum class LabelType { TTF = 0, BMFONT = 1, CHARMAP = 2, STRING_TEXTURE = 3 };

// ALL is only an argument of disableEffect.
enum class LabelEffect { NORMAL = 0, OUTLINE = 1, SHADOW = 2, GLOW = 3, ALL = 4 };

class Label : public SpriteBatchNode, public LabelProtocol {
 public:
  // One record a letter of the laid-out text (a surrogate pair is one).
  struct LetterRecord {
    FontLetterDefinition definition;  // a placeholder (line feed) is not valid
    Vec2 position;                    // top-left corner, points, y up from the bottom
    Size size;                        // the definition's width and height
    int atlasIndex = 0;               // quad index in its page's batch node
  };

  // An empty system-font label, LEFT and TOP aligned.
  static Label* create();
  static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     TextHAlignment hAlignment = TextHAlignment::LEFT,
                                     TextVAlignment vAlignment = TextVAlignment::TOP);

  // Font sources: true on success; on failure the label becomes an empty
  // system-font label (the text stays) and false is returned. Inside a load
  // a TrueType font is taken when the label first needs its atlas (its
  // layout, its letters, getFontAtlas, the load's preparation): a size,
  // font or outline given after it replaces it before any atlas is built,
  // so the load builds and counts only the atlas the label keeps. It
  // answers true then, and a font that cannot be used resets the label
  // when it is taken.
  virtual bool setTTFConfig(const TTFConfig& ttfConfig);
  virtual const TTFConfig& getTTFConfig() const { return _fontConfig; }
  virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
  const std::string& getBMFontFilePath() const { return _bmFontPath; }
  virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
  virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
  virtual bool setCharMap(const std::string& plistFile);

  virtual void setSystemFontName(const std::string& systemFont);
  virtual const std::string& getSystemFontName() const { return _systemFont; }
  virtual void setSystemFontSize(float fontSize);
  virtual float getSystemFontSize() const { return _systemFontSize; }
  // Redraws the system-font texture at the next visit.
  virtual void requestSystemFontRefresh() { markSystemFontDirty(); }

  // The most letters a label lays out: each letter it draws is a quad of
  // its page's atlas, which holds TextureAtlas::kMaxQuads.
  static constexpr size_t kMaxLetters = static_cast<size_t>(TextureAtlas::kMaxQuads);

  // A text of more than kMaxLetters letters is cut there, said in one line;
  // getString still gives the whole text.
  void setString(const std::string& text) override;
  const std::string& getString() const override { return _utf8Text; }
  // Letters of the text: a character above U+FFFF is one, as in the
  // letter records and getLetter's indices.
  int getStringLength() const { return static_cast<int>(_textLetters.length()); }
  // Lines of the laid-out text; -1 until counted.
  int getStringNumLines() const { return _currNumLines; }

  virtual void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return _textColor; }

  // The blur radius is kept at 0: shadows are never blurred.
  virtual void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                            int blurRadius = 0);
  virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
  // TrueType labels only; switches them to a distance-field atlas.
  virtual void enableGlow(const Color4B& glowColor);
  virtual void disableEffect();
  virtual void disableEffect(LabelEffect effect);

  // Rebuilds letters or the system-font sprite now.
  virtual void updateContent();
  // Builds inside the load what the first visit would: the letters, or the
  // system-font sprite.
  void prepareInLoad() override;
  // The sprite of one letter, made on first request and kept in step with
  // later layouts; null for system-font labels, indices outside the text and
  // letters the font lacks.
  virtual Sprite* getLetter(int letterIndex);

  // Renders this description unchanged from now on (system fonts).
  virtual void setFontDefinition(const FontDefinition& textDefinition);
  const FontDefinition& getFontDefinition() const { return _fontDefinition; }

  // Installs an atlas the caller obtained from FontAtlasCache; the label
  // takes over that reference.
  virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
  // Takes a TrueType font given inside a load, if still owed.
  FontAtlas* getFontAtlas() const {
    takeOwedFont();
    return _fontAtlas;
  }

  // Lays out the letters and rebuilds the quads.
  virtual void alignText();
  // Picks the program of the current effect (see LabelEffects.cpp).
  virtual void updateShaderProgram();

  // The width is also the maximal line width.
  void setDimensions(float width, float height);
  const Size& getDimensions() const { return _labelDimensions; }
  float getMaxLineWidth() const { return _maxLineWidth; }
  void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
  TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
  TextVAlignment getVerticalAlignment() const { return _vAlignment; }
  // Lines may then break between any two letters.
  void setLineBreakWithoutSpace(bool breakWithoutSpace);

  LabelType getLabelType() const { return _currentLabelType; }
  LabelEffect getLabelEffectType() const { return _currLabelEffect; }
  bool isShadowEnabled() const { return _shadowEnabled; }
  const Size& getShadowOffset() const { return _shadowOffset; }
  int getShadowBlurRadius() const { return _shadowBlurRadius; }
  const Color4F& getShadowColor() const { return _shadowColor4F; }
  const Color4B& getEffectColor() const { return _effectColor; }
  int getOutlineSize() const { return _outlineSize; }
  float getFontScale() const { return _fontScale; }
  bool isDistanceFieldEnabled() const { return _useDistanceField; }
  bool isA8ShaderEnabled() const { return _useA8Shader; }
  float getCommonLineHeight() const { return _commonLineHeight; }
  float getAdditionalKerning() const { return _additionalKerning; }
  bool isContentDirty() const { return _contentDirty; }
  bool isSystemFontDirty() const { return _systemFontDirty; }
  Sprite* getTextSprite() const { return _textSprite; }
  Sprite* getShadowSprite() const { return _shadowNode; }
  const std::vector<SpriteBatchNode*>& getBatchNodes() const { return _batchNodes; }
  // Rebuilds run so far; shows that setters only mark the label.
  unsigned getContentUpdateCount() const { return _contentUpdateCount; }
  // Whether a load refused the pixels of this label's system-font text: it
  // then renders none.
  bool isTextRefused() const { return _textRefused; }

  // The layout's view of the letters.
  const std::vector<LetterRecord>& getLetterRecords() const { return _letters; }
  int getLetterCount() const { return _letterCount; }
  const std::u16string& getUTF16String() const { return _utf16Text; }
  // Record `index`, appended when past the end; counts it; returns whether
  // the letter exists in the font.
  bool recordLetter(const Vec2& position, const FontLetterDefinition& definition, int index);
  // A line feed's record: never valid.
  bool recordPlaceholder(int index);
  void computeLineCount();
  // The font's kerning of each letter against the one before; false when
  // the font gave none.
  bool computeKernings(const std::u16string& text);
  const int* getHorizontalKernings() const { return _horizontalKernings; }

  // Node overrides.
  std::string getDescription() const override;
  void setScaleX(float scaleX) override;
  float getScaleX() const override;
  void setScaleY(float scaleY) override;
  float getScaleY() const override;
  using SpriteBatchNode::setScale;
  void setScale(float scale) override;
  const Size& getContentSize() const override;
  Rect getBoundingBox() const override;
  using SpriteBatchNode::addChild;
  // Both do nothing: the label adds its own children itself.
  void addChild(Node* child, int zOrder, int tag) override;
  void sortAllChildren() override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  void updateDisplayedOpacity(GLubyte parentOpacity) override;
  void updateDisplayedColor(const Color3B& parentColor) override;
  void setOpacityModifyRGB(bool isOpacityModifyRGB) override;
  bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
  void setCameraMask(unsigned short mask, bool applyChildren = true) override;
  void setBlendFunc(const BlendFunc& blendFunc) override;

  const CustomCommand& getCustomCommand() const { return _customCommand; }

 protected:
  friend class LabelTextLayout;

  explicit Label(FontAtlas* atlas = nullptr, TextHAlignment hAlignment = TextHAlignment::LEFT,
                 TextVAlignment vAlignment = TextVAlignment::TOP, bool useDistanceField = false,
                 bool useA8Shader = false);
  ~Label() override;

  // Back to an empty system-font label; the text stays.
  void reset();
  // Takes a char-map atlas as the font; without one, resets.
  bool useCharMapAtlas(FontAtlas* atlas);
  void updateColor() override;
  void onDraw(const Mat4& transform, bool transformUpdated);
  void createSpriteForSystemFont();
  void createShadowSpriteForSystemFont();
  // Gives each page's atlas room for the letters it shows, at once.
  void reserveQuads();
  void updateQuads();
  // Drops the page batch nodes but the label's own.
  void resetBatchNodes();
  void releaseFontAtlas();
  // Takes the atlas of `ttfConfig` now (setTTFConfig outside a load).
  bool applyTTFConfig(const TTFConfig& ttfConfig);
  // Takes the atlas of the TrueType font setTTFConfig was given inside a
  // load, when it is still owed; a system font set after it wins.
  void takeOwedFont() const;
  void drawAllQuads();
  void setUniformColor(GLint location, const Color4F& color);
  // Stores the text the layout works on, and its letters.
  void storeUTF16Text(std::u16string text);
  // The letters of `text` the label lays out, leniently decoded (its bad
  // bytes appended to `dropped`) and cut after kMaxLetters; returns how
  // many letters the whole text holds.
  static size_t decodeLetters(const std::string& text, std::u16string& out,
                              std::vector<StringUtils::ByteRun>* dropped = nullptr);
  // Names, once for the text and font, the letters the layout found no
  // definition for.
  void nameMissingLetters(const MissingLetters& missing);
  // What the missing-letter line names the font by.
  std::string fontDescription() const;
  // Rebuilds when a dirty flag is set (const readers rebuild too).
  void updateContentIfDirty() const;
  // Inside a load, renders the text's new glyphs at once, so that the pages
  // they need are drawn from the load rather than made at the first frame
  // after it.
  void prepareGlyphsInsideLoad();
  // How many times a frame draws the letters' quads: once, again for a
  // shadow, and twice for a TrueType outline. System-font text draws none.
  uint64_t letterPasses() const;
  // Inside a load, draws the letters of the passes an effect or a font added
  // since the text was drawn.
  void drawAddedLetterPasses();
  // Setters mark the label; a size measured before no longer holds.
  void markContentDirty() {
    _contentDirty = true;
    _sizeMeasured = false;
  }
  void markSystemFontDirty() {
    _systemFontDirty = true;
    _sizeMeasured = false;
  }
  // Whether the next rebuild renders system-font text.
  bool rendersSystemFont() const { return _systemFontDirty || _fontAtlas == nullptr; }
  // The description the system-font text is rendered with, from the
  // label's font, box, colours and outline (unless set whole).
  void refreshFontDefinition();
  // Whether a shadow shows the text's own texture.
  bool shadowSharesTextTexture() const;
  // Inside a load: the size of the system-font text, measured, and its
  // pixels drawn; nothing is rendered.
  void measureSystemFontInLoad();
  // Inside a load, draws the pixels of a `pixelsWide` × `pixelsHigh` text,
  // its own shadow texture included, beyond those the label has drawn
  // already; false, leaving the label refused, when the load refuses them.
  // True outside any load.
  bool drawTextPixels(int pixelsWide, int pixelsHigh);

  std::string _bmFontPath;
  bool _isOpacityModifyRGB = false;
  bool _contentDirty = false;
  bool _systemFontDirty = false;
  std::string _systemFont;
  float _systemFontSize = 12.0f;
  LabelType _currentLabelType = LabelType::STRING_TEXTURE;
  std::vector<SpriteBatchNode*> _batchNodes;  // [0] is the label itself; not retained
  FontAtlas* _fontAtlas = nullptr;            // one reference from the atlas cache
  std::vector<LetterRecord> _letters;
  TTFConfig _fontConfig;
  // setTTFConfig was given _fontConfig inside a load and has not built its
  // atlas yet (takeOwedFont).
  bool _fontOwed = false;
  Sprite* _textSprite = nullptr;  // a child
  FontDefinition _fontDefinition;
  bool _compatibleMode = false;
  Sprite* _reusedLetter = nullptr;  // retained; the template of every letter quad
  Rect _reusedRect;
  int _letterCount = 0;
  float _additionalKerning = 0.0f;
  float _commonLineHeight = 0.0f;
  bool _lineBreakWithoutSpaces = false;
  int* _horizontalKernings = nullptr;  // owned, one a letter
  float _maxLineWidth = 0.0f;
  Size _labelDimensions;
  float _labelWidth = 0.0f;
  float _labelHeight = 0.0f;
  TextHAlignment _hAlignment = TextHAlignment::LEFT;
  TextVAlignment _vAlignment = TextVAlignment::TOP;
  int _currNumLines = -1;
  std::u16string _utf16Text;
  // _utf16Text as code points: what the layout places, one a letter.
  std::u32string _textLetters;
  bool _utf16TextWrapped = false;  // the layout inserted line feeds
  // The letters the font lacks were named for this text and font.
  bool _missingLettersNamed = false;
  std::string _utf8Text;
  float _fontScale = 1.0f;
  bool _useDistanceField = false;
  bool _useA8Shader = false;

  LabelEffect _currLabelEffect = LabelEffect::NORMAL;
  Color4B _effectColor;
  Color4F _effectColorF{0.0f, 0.0f, 0.0f, 1.0f};
  GLint _uniformEffectColor = -1;
  GLint _uniformTextColor = -1;
  CustomCommand _customCommand;
  Mat4 _drawTransform;  // what the queued command draws with
  bool _drawTransformUpdated = false;
  bool _shadowDirty = false;
  bool _shadowEnabled = false;
  Size _shadowOffset;
  int _shadowBlurRadius = 0;
  Mat4 _shadowTransform;
  Color4F _shadowColor4F;
  Color3B _shadowColor3B;
  GLubyte _shadowOpacity = 0;
  Sprite* _shadowNode = nullptr;  // a child; system-font labels only
  int _outlineSize = 0;
  Color4B _textColor;
  Color4F _textColorF;
  bool _clipEnabled = false;
  bool _blendFuncDirty = false;  // true once setBlendFunc was called
  bool _insideBounds = true;

  EventListenerCustom* _purgeTextureListener = nullptr;
  EventListenerCustom* _resetTextureListener = nullptr;
  unsigned _contentUpdateCount = 0;
  // Pixels of system-font text this label has drawn from the current load:
  // a later measure or render draws only what passes them. Whether the size
  // was measured since the text last changed; whether a load refused them.
  uint64_t _loadPixels = 0;
  bool _sizeMeasured = false;
  bool _textRefused = false;
  // The passes the text's letters have been drawn for (letterPasses).
  uint64_t _letterPassesDrawn = 1;

 private:
  Label(const Label&) = delete;
  Label& operator=(const Label&) = delete;
};

}  // namespace kite
