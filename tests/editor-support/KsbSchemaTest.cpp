/*
 * Pins the .ksb binary layout at compile time and checks what its tables read as when fields are
 * absent. Each KSB_FIELD row is a static_assert on a generated vtable offset constant, and the
 * size and alignment asserts fix the inline structures, so a schema edit that renumbers a field or
 * reshapes a struct stops the build. At run time EmptyTable builds a buffer whose root table
 * stores no fields, so every accessor falls back to its schema default, which the first test
 * compares value by value. The second test hands those absent parts to the editor::ksb access
 * helpers and expects empty strings, zero sizes and null pointers back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor-support/KsbAccess.h"

namespace ksb_schema_test {

// The field numbers are the file format: field n sits at 4 + 2n in the
// table's vtable. One row per field; each new table adds its rows.
#define KSB_FIELD(Table, Field, number) \
  static_assert(flatbuffers::Table::VT_##Field == 4 + 2 * (number), #Table "." #Field " moved");

// A row such as KSB_FIELD(KsbRoot, TEXTURES, 1) expands to
// static_assert(flatbuffers::KsbRoot::VT_TEXTURES == 6, "KsbRoot.TEXTURES moved"). The 4 comes
// from the start of a flatbuffers vtable, which holds two 16-bit sizes (the vtable's own and the
// table's), after which each field has one 2-byte slot in field-number order. Numbers need not
// start at 0 or run on without gaps: the value-only frame tables start at VALUE 2, offset 8, and
// TextFieldOptions.ISCUSTOMSIZE at 12 must sit at offset 28. These rows are checked only by the
// compiler; nothing here runs.
KSB_FIELD(KsbRoot, TEXTURES, 1)
KSB_FIELD(KsbRoot, NODETREE, 3)
KSB_FIELD(KsbRoot, ACTION, 4)
KSB_FIELD(KsbRoot, ANIMATIONLIST, 5)
KSB_FIELD(NodeTree, CLASSNAME, 0)
KSB_FIELD(NodeTree, CHILDREN, 1)
KSB_FIELD(NodeTree, OPTIONS, 2)
KSB_FIELD(NodeTree, CUSTOMCLASSNAME, 3)
KSB_FIELD(Options, DATA, 0)
KSB_FIELD(WidgetOptions, NAME, 0)
KSB_FIELD(WidgetOptions, ACTIONTAG, 1)
KSB_FIELD(WidgetOptions, ROTATIONSKEW, 2)
KSB_FIELD(WidgetOptions, ZORDER, 3)
KSB_FIELD(WidgetOptions, VISIBLE, 4)
KSB_FIELD(WidgetOptions, ALPHA, 5)
KSB_FIELD(WidgetOptions, TAG, 6)
KSB_FIELD(WidgetOptions, POSITION, 7)
KSB_FIELD(WidgetOptions, SCALE, 8)
KSB_FIELD(WidgetOptions, ANCHORPOINT, 9)
KSB_FIELD(WidgetOptions, COLOR, 10)
KSB_FIELD(WidgetOptions, SIZE, 11)
KSB_FIELD(WidgetOptions, FLIPX, 12)
KSB_FIELD(WidgetOptions, FLIPY, 13)
KSB_FIELD(WidgetOptions, IGNORESIZE, 14)
KSB_FIELD(WidgetOptions, TOUCHENABLED, 15)
KSB_FIELD(WidgetOptions, FRAMEEVENT, 16)
KSB_FIELD(WidgetOptions, CUSTOMPROPERTY, 17)
KSB_FIELD(WidgetOptions, CALLBACKTYPE, 18)
KSB_FIELD(WidgetOptions, CALLBACKNAME, 19)
KSB_FIELD(WidgetOptions, LAYOUTCOMPONENT, 20)
KSB_FIELD(LayoutComponentTable, POSITIONPERCENTXENABLED, 0)
KSB_FIELD(LayoutComponentTable, POSITIONPERCENTYENABLED, 1)
KSB_FIELD(LayoutComponentTable, POSITIONPERCENTX, 2)
KSB_FIELD(LayoutComponentTable, POSITIONPERCENTY, 3)
KSB_FIELD(LayoutComponentTable, PERCENTWIDTHENABLED, 4)
KSB_FIELD(LayoutComponentTable, PERCENTHEIGHTENABLED, 5)
KSB_FIELD(LayoutComponentTable, PERCENTWIDTH, 6)
KSB_FIELD(LayoutComponentTable, PERCENTHEIGHT, 7)
KSB_FIELD(LayoutComponentTable, STRETCHWIDTHENABLE, 8)
KSB_FIELD(LayoutComponentTable, STRETCHHEIGHTENABLE, 9)
KSB_FIELD(LayoutComponentTable, HORIZONTALEDGE, 10)
KSB_FIELD(LayoutComponentTable, VERTICALEDGE, 11)
KSB_FIELD(LayoutComponentTable, LEFTMARGIN, 12)
KSB_FIELD(LayoutComponentTable, RIGHTMARGIN, 13)
KSB_FIELD(LayoutComponentTable, TOPMARGIN, 14)
KSB_FIELD(LayoutComponentTable, BOTTOMMARGIN, 15)
KSB_FIELD(ResourceData, PATH, 0)
KSB_FIELD(ResourceData, PLISTFILE, 1)
KSB_FIELD(ResourceData, RESOURCETYPE, 2)
KSB_FIELD(SingleNodeOptions, NODEOPTIONS, 0)
KSB_FIELD(NodeAction, DURATION, 0)
KSB_FIELD(NodeAction, SPEED, 1)
KSB_FIELD(NodeAction, TIMELINES, 2)
KSB_FIELD(AnimationInfo, NAME, 0)
KSB_FIELD(AnimationInfo, STARTINDEX, 1)
KSB_FIELD(AnimationInfo, ENDINDEX, 2)
KSB_FIELD(TimeLine, PROPERTY, 0)
KSB_FIELD(TimeLine, ACTIONTAG, 1)
KSB_FIELD(TimeLine, FRAMES, 2)
KSB_FIELD(TimelineFrame, POSITIONFRAME, 0)
KSB_FIELD(TimelineFrame, FLOATPAIRFRAME, 1)
KSB_FIELD(TimelineFrame, COLORFRAME, 2)
KSB_FIELD(TimelineFrame, FILEDATAFRAME, 3)
KSB_FIELD(TimelineFrame, EVENTFRAME, 4)
KSB_FIELD(TimelineFrame, INTEGERFRAME, 5)
KSB_FIELD(TimelineFrame, BOOLEANFRAME, 6)
KSB_FIELD(TimelineFrame, INNERACTIONFRAME, 7)
KSB_FIELD(EasingDataTable, TYPE, 0)
KSB_FIELD(EasingDataTable, POINTS, 1)
KSB_FIELD(PositionFrameTable, FRAMEINDEX, 0)
KSB_FIELD(PositionFrameTable, TWEEN, 1)
KSB_FIELD(PositionFrameTable, VALUE, 2)
KSB_FIELD(PositionFrameTable, EASINGDATA, 3)
KSB_FIELD(FloatPairFrameTable, VALUE, 2)
KSB_FIELD(FloatPairFrameTable, EASINGDATA, 3)
KSB_FIELD(ColorFrameTable, VALUE, 2)
KSB_FIELD(ColorFrameTable, EASINGDATA, 3)
KSB_FIELD(FileDataFrameTable, VALUE, 2)
KSB_FIELD(FileDataFrameTable, EASINGDATA, 3)
KSB_FIELD(EventFrameTable, VALUE, 2)
KSB_FIELD(EventFrameTable, EASINGDATA, 3)
KSB_FIELD(IntegerFrameTable, VALUE, 2)
KSB_FIELD(IntegerFrameTable, EASINGDATA, 3)
KSB_FIELD(BooleanFrameTable, VALUE, 2)
KSB_FIELD(BooleanFrameTable, EASINGDATA, 3)
KSB_FIELD(InnerActionFrameTable, FRAMEINDEX, 0)
KSB_FIELD(InnerActionFrameTable, TWEEN, 1)
KSB_FIELD(InnerActionFrameTable, INNERACTIONTYPE, 2)
KSB_FIELD(InnerActionFrameTable, CURRENTANIMATIONNAME, 3)
KSB_FIELD(InnerActionFrameTable, SINGLEFRAMEINDEX, 4)
KSB_FIELD(InnerActionFrameTable, EASINGDATA, 5)
KSB_FIELD(ButtonOptions, WIDGETOPTIONS, 0)
KSB_FIELD(ButtonOptions, NORMALDATA, 1)
KSB_FIELD(ButtonOptions, PRESSEDDATA, 2)
KSB_FIELD(ButtonOptions, DISABLEDDATA, 3)
KSB_FIELD(ButtonOptions, FONTRESOURCE, 4)
KSB_FIELD(ButtonOptions, TEXT, 5)
KSB_FIELD(ButtonOptions, FONTNAME, 6)
KSB_FIELD(ButtonOptions, FONTSIZE, 7)
KSB_FIELD(ButtonOptions, TEXTCOLOR, 8)
KSB_FIELD(ButtonOptions, CAPINSETS, 9)
KSB_FIELD(ButtonOptions, SCALE9SIZE, 10)
KSB_FIELD(ButtonOptions, SCALE9ENABLED, 11)
KSB_FIELD(ButtonOptions, DISPLAYSTATE, 12)
KSB_FIELD(ButtonOptions, OUTLINEENABLED, 13)
KSB_FIELD(ButtonOptions, OUTLINECOLOR, 14)
KSB_FIELD(ButtonOptions, OUTLINESIZE, 15)
KSB_FIELD(ButtonOptions, SHADOWENABLED, 16)
KSB_FIELD(ButtonOptions, SHADOWCOLOR, 17)
KSB_FIELD(ButtonOptions, SHADOWOFFSETX, 18)
KSB_FIELD(ButtonOptions, SHADOWOFFSETY, 19)
KSB_FIELD(ButtonOptions, SHADOWBLURRADIUS, 20)
KSB_FIELD(ImageViewOptions, WIDGETOPTIONS, 0)
KSB_FIELD(ImageViewOptions, FILENAMEDATA, 1)
KSB_FIELD(ImageViewOptions, CAPINSETS, 2)
KSB_FIELD(ImageViewOptions, SCALE9SIZE, 3)
KSB_FIELD(ImageViewOptions, SCALE9ENABLED, 4)
KSB_FIELD(SpriteOptions, NODEOPTIONS, 0)
KSB_FIELD(SpriteOptions, FILENAMEDATA, 1)
KSB_FIELD(SpriteOptions, BLENDFUNC, 2)
KSB_FIELD(ParticleSystemOptions, NODEOPTIONS, 0)
KSB_FIELD(ParticleSystemOptions, FILENAMEDATA, 1)
KSB_FIELD(ParticleSystemOptions, BLENDFUNC, 2)
KSB_FIELD(ComAudioOptions, NODEOPTIONS, 0)
KSB_FIELD(ComAudioOptions, NAME, 1)
KSB_FIELD(ComAudioOptions, ENABLED, 2)
KSB_FIELD(ComAudioOptions, LOOP, 3)
KSB_FIELD(ComAudioOptions, VOLUME, 4)
KSB_FIELD(ComAudioOptions, FILENAMEDATA, 5)
KSB_FIELD(ProjectNodeOptions, NODEOPTIONS, 0)
KSB_FIELD(ProjectNodeOptions, FILENAME, 1)
KSB_FIELD(ProjectNodeOptions, INNERACTIONSPEED, 2)
KSB_FIELD(Node3DOptions, NODEOPTIONS, 0)
KSB_FIELD(Node3DOptions, POSITION3D, 1)
KSB_FIELD(Node3DOptions, ROTATION3D, 2)
KSB_FIELD(Node3DOptions, SCALE3D, 3)
KSB_FIELD(Node3DOptions, CAMERAFLAGMODE, 4)
KSB_FIELD(UserCameraOptions, NODE3DINFO, 0)
KSB_FIELD(UserCameraOptions, FOV, 1)
KSB_FIELD(UserCameraOptions, NEARCLIP, 2)
KSB_FIELD(UserCameraOptions, FARCLIP, 3)
KSB_FIELD(UserCameraOptions, CAMERAFLAG, 4)
KSB_FIELD(UserCameraOptions, SKYBOXENABLED, 5)
KSB_FIELD(UserCameraOptions, LEFTFILEDATA, 6)
KSB_FIELD(UserCameraOptions, RIGHTFILEDATA, 7)
KSB_FIELD(UserCameraOptions, UPFILEDATA, 8)
KSB_FIELD(UserCameraOptions, DOWNFILEDATA, 9)
KSB_FIELD(UserCameraOptions, FORWARDFILEDATA, 10)
KSB_FIELD(UserCameraOptions, BACKFILEDATA, 11)
KSB_FIELD(LoadingBarOptions, WIDGETOPTIONS, 0)
KSB_FIELD(LoadingBarOptions, TEXTUREDATA, 1)
KSB_FIELD(LoadingBarOptions, PERCENT, 2)
KSB_FIELD(LoadingBarOptions, DIRECTION, 3)
KSB_FIELD(SliderOptions, WIDGETOPTIONS, 0)
KSB_FIELD(SliderOptions, BARFILENAMEDATA, 1)
KSB_FIELD(SliderOptions, BALLNORMALDATA, 2)
KSB_FIELD(SliderOptions, BALLPRESSEDDATA, 3)
KSB_FIELD(SliderOptions, BALLDISABLEDDATA, 4)
KSB_FIELD(SliderOptions, PROGRESSBARDATA, 5)
KSB_FIELD(SliderOptions, PERCENT, 6)
KSB_FIELD(SliderOptions, DISPLAYSTATE, 7)
KSB_FIELD(CheckBoxOptions, WIDGETOPTIONS, 0)
KSB_FIELD(CheckBoxOptions, BACKGROUNDBOXDATA, 1)
KSB_FIELD(CheckBoxOptions, BACKGROUNDBOXSELECTEDDATA, 2)
KSB_FIELD(CheckBoxOptions, FRONTCROSSDATA, 3)
KSB_FIELD(CheckBoxOptions, BACKGROUNDBOXDISABLEDDATA, 4)
KSB_FIELD(CheckBoxOptions, FRONTCROSSDISABLEDDATA, 5)
KSB_FIELD(CheckBoxOptions, SELECTEDSTATE, 6)
KSB_FIELD(CheckBoxOptions, DISPLAYSTATE, 7)
KSB_FIELD(BoneOptions, NODEOPTIONS, 0)
KSB_FIELD(BoneOptions, LENGTH, 1)
KSB_FIELD(BoneOptions, BLENDFUNC, 2)
KSB_FIELD(TextAtlasOptions, WIDGETOPTIONS, 0)
KSB_FIELD(TextAtlasOptions, CHARMAPFILEDATA, 1)
KSB_FIELD(TextAtlasOptions, STRINGVALUE, 2)
KSB_FIELD(TextAtlasOptions, STARTCHARMAP, 3)
KSB_FIELD(TextAtlasOptions, ITEMWIDTH, 4)
KSB_FIELD(TextAtlasOptions, ITEMHEIGHT, 5)
KSB_FIELD(TextBMFontOptions, WIDGETOPTIONS, 0)
KSB_FIELD(TextBMFontOptions, FILENAMEDATA, 1)
KSB_FIELD(TextBMFontOptions, TEXT, 2)
KSB_FIELD(TextFieldOptions, WIDGETOPTIONS, 0)
KSB_FIELD(TextFieldOptions, FONTRESOURCE, 1)
KSB_FIELD(TextFieldOptions, FONTNAME, 2)
KSB_FIELD(TextFieldOptions, FONTSIZE, 3)
KSB_FIELD(TextFieldOptions, TEXT, 4)
KSB_FIELD(TextFieldOptions, PLACEHOLDER, 5)
KSB_FIELD(TextFieldOptions, PASSWORDENABLE, 6)
KSB_FIELD(TextFieldOptions, PASSWORDSTYLETEXT, 7)
KSB_FIELD(TextFieldOptions, MAXLENGTHENABLE, 8)
KSB_FIELD(TextFieldOptions, MAXLENGTH, 9)
KSB_FIELD(TextFieldOptions, ISCUSTOMSIZE, 12)
KSB_FIELD(GameMapOptions, NODEOPTIONS, 0)
KSB_FIELD(GameMapOptions, FILEDATA, 1)
KSB_FIELD(Sprite3DOptions, NODE3DOPTIONS, 0)
KSB_FIELD(Sprite3DOptions, FILEDATA, 1)
KSB_FIELD(Sprite3DOptions, RUNACTION3D, 2)
KSB_FIELD(Particle3DOptions, NODE3DOPTIONS, 0)
KSB_FIELD(Particle3DOptions, FILEDATA, 1)
KSB_FIELD(TextOptions, WIDGETOPTIONS, 0)
KSB_FIELD(TextOptions, FONTRESOURCE, 1)
KSB_FIELD(TextOptions, FONTNAME, 2)
KSB_FIELD(TextOptions, FONTSIZE, 3)
KSB_FIELD(TextOptions, TEXT, 4)
KSB_FIELD(TextOptions, AREAWIDTH, 5)
KSB_FIELD(TextOptions, AREAHEIGHT, 6)
KSB_FIELD(TextOptions, HALIGNMENT, 7)
KSB_FIELD(TextOptions, VALIGNMENT, 8)
KSB_FIELD(TextOptions, TOUCHSCALEENABLE, 9)
KSB_FIELD(TextOptions, ISCUSTOMSIZE, 10)
KSB_FIELD(TextOptions, OUTLINEENABLED, 11)
KSB_FIELD(TextOptions, OUTLINECOLOR, 12)
KSB_FIELD(TextOptions, OUTLINESIZE, 13)
KSB_FIELD(TextOptions, SHADOWENABLED, 14)
KSB_FIELD(TextOptions, SHADOWCOLOR, 15)
KSB_FIELD(TextOptions, SHADOWOFFSETX, 16)
KSB_FIELD(TextOptions, SHADOWOFFSETY, 17)
KSB_FIELD(TextOptions, SHADOWBLURRADIUS, 18)
KSB_FIELD(PanelOptions, WIDGETOPTIONS, 0)
KSB_FIELD(PanelOptions, BACKGROUNDIMAGEDATA, 1)
KSB_FIELD(PanelOptions, CLIPABLE, 2)
KSB_FIELD(PanelOptions, BGCOLOR, 3)
KSB_FIELD(PanelOptions, BGSTARTCOLOR, 4)
KSB_FIELD(PanelOptions, BGENDCOLOR, 5)
KSB_FIELD(PanelOptions, COLORTYPE, 6)
KSB_FIELD(PanelOptions, BGCOLOROPACITY, 7)
KSB_FIELD(PanelOptions, COLORVECTOR, 8)
KSB_FIELD(PanelOptions, CAPINSETS, 9)
KSB_FIELD(PanelOptions, SCALE9SIZE, 10)
KSB_FIELD(PanelOptions, BACKGROUNDSCALE9ENABLE, 11)
KSB_FIELD(ScrollViewOptions, WIDGETOPTIONS, 0)
KSB_FIELD(ScrollViewOptions, BACKGROUNDIMAGEDATA, 1)
KSB_FIELD(ScrollViewOptions, CLIPABLE, 2)
KSB_FIELD(ScrollViewOptions, BGCOLOR, 3)
KSB_FIELD(ScrollViewOptions, BGSTARTCOLOR, 4)
KSB_FIELD(ScrollViewOptions, BGENDCOLOR, 5)
KSB_FIELD(ScrollViewOptions, COLORTYPE, 6)
KSB_FIELD(ScrollViewOptions, BGCOLOROPACITY, 7)
KSB_FIELD(ScrollViewOptions, COLORVECTOR, 8)
KSB_FIELD(ScrollViewOptions, CAPINSETS, 9)
KSB_FIELD(ScrollViewOptions, SCALE9SIZE, 10)
KSB_FIELD(ScrollViewOptions, BACKGROUNDSCALE9ENABLE, 11)
KSB_FIELD(ScrollViewOptions, INNERSIZE, 12)
KSB_FIELD(ScrollViewOptions, DIRECTION, 13)
KSB_FIELD(ScrollViewOptions, BOUNCEENABLE, 14)
KSB_FIELD(ListViewOptions, WIDGETOPTIONS, 0)
KSB_FIELD(ListViewOptions, BACKGROUNDIMAGEDATA, 1)
KSB_FIELD(ListViewOptions, CLIPABLE, 2)
KSB_FIELD(ListViewOptions, BGCOLOR, 3)
KSB_FIELD(ListViewOptions, BGSTARTCOLOR, 4)
KSB_FIELD(ListViewOptions, BGENDCOLOR, 5)
KSB_FIELD(ListViewOptions, COLORTYPE, 6)
KSB_FIELD(ListViewOptions, BGCOLOROPACITY, 7)
KSB_FIELD(ListViewOptions, COLORVECTOR, 8)
KSB_FIELD(ListViewOptions, CAPINSETS, 9)
KSB_FIELD(ListViewOptions, SCALE9SIZE, 10)
KSB_FIELD(ListViewOptions, BACKGROUNDSCALE9ENABLE, 11)
KSB_FIELD(ListViewOptions, INNERSIZE, 12)
KSB_FIELD(ListViewOptions, DIRECTION, 13)
KSB_FIELD(ListViewOptions, BOUNCEENABLE, 14)
KSB_FIELD(ListViewOptions, ITEMMARGIN, 15)
KSB_FIELD(ListViewOptions, DIRECTIONTYPE, 16)
KSB_FIELD(ListViewOptions, HORIZONTALTYPE, 17)
KSB_FIELD(ListViewOptions, VERTICALTYPE, 18)
KSB_FIELD(ArmatureNodeOptions, NODEOPTIONS, 0)
KSB_FIELD(ArmatureNodeOptions, FILEDATA, 1)
KSB_FIELD(ArmatureNodeOptions, ISLOOP, 2)
KSB_FIELD(ArmatureNodeOptions, ISAUTOPLAY, 3)
KSB_FIELD(ArmatureNodeOptions, CURRENTANIMATIONNAME, 4)
KSB_FIELD(ArmatureFileData, TYPE, 0)
KSB_FIELD(ArmatureFileData, PATH, 1)

#undef KSB_FIELD

// Inline structures keep their byte layout.
static_assert(sizeof(flatbuffers::Position) == 8 && sizeof(flatbuffers::SizeData) == 8, "two floats");
// Color is four single bytes, so alignment 1 lets it sit at any offset inside a table or vector. A
// change in size or alignment would shift every byte read after it. The message order a, r, g, b
// matches the flatbuffers::Color(a, r, g, b) construction the writer tests rely on.
static_assert(sizeof(flatbuffers::Color) == 4 && alignof(flatbuffers::Color) == 1, "four bytes a, r, g, b");
// Four 4-byte floats give 4 × 4 = 16 bytes at 4-byte alignment, which leaves no room for padding
// inside CapInsets.
static_assert(sizeof(flatbuffers::CapInsets) == 16 && alignof(flatbuffers::CapInsets) == 4, "four floats");
// Only the size of BlendFunc is pinned: two 4-byte ints give 8.
static_assert(sizeof(flatbuffers::BlendFunc) == 8, "two ints");
// Three 4-byte floats give 12 bytes, and a vector of Vector3 therefore packs at a 12-byte stride.
static_assert(sizeof(flatbuffers::Vector3) == 12 && alignof(flatbuffers::Vector3) == 4, "three floats");
// ColorVector gets the same check as Position: two floats, 8 bytes, aligned to 4.
static_assert(sizeof(flatbuffers::ColorVector) == 8 && alignof(flatbuffers::ColorVector) == 4, "two floats");

// A buffer holding one empty table of the type, read back in place.
template <typename Table>
class EmptyTable {
 public:
  // StartTable followed straight by EndTable records no fields, so each accessor's vtable lookup
  // finds offset 0. Scalars then return their schema default, and strings, vectors, tables and
  // structs return nullptr. Finish writes the root offset that GetRoot follows.
  EmptyTable() {
    const flatbuffers::uoffset_t start = builder_.StartTable();
    builder_.Finish(flatbuffers::Offset<Table>(builder_.EndTable(start)));
  }
  // Re-reads the root from the builder's buffer on every call, so the pointer is valid only while
  // this object lives. A temporary such as EmptyTable<NodeAction>()->duration() works because the
  // temporary lasts to the end of the full expression.
  const Table* operator->() const { return flatbuffers::GetRoot<Table>(builder_.GetBufferPointer()); }

 private:
  // Owns the finished buffer that every pointer returned by operator-> points into.
  flatbuffers::FlatBufferBuilder builder_;
};

// Each expected value is what an absent field reads as. Flatbuffers leaves out a scalar equal to
// its default when writing, so a changed default changes the meaning of every file that omitted
// that field. Note the non-zero defaults: visible true, alpha 255, outline size 1 and shadow
// offsets 2 and -2.
TEST(KsbSchemaTest, EmptyTablesReadTheFormatsDefaults) {
  const EmptyTable<flatbuffers::WidgetOptions> widget;
  EXPECT_EQ(widget->actionTag(), 0);
  EXPECT_EQ(widget->zOrder(), 0);
  EXPECT_TRUE(widget->visible());
  EXPECT_EQ(widget->alpha(), 255);
  EXPECT_EQ(widget->tag(), 0);
  // The flags are joined with ||, so a failure shows only that at least one defaulted to true, not
  // which one.
  EXPECT_FALSE(widget->flipX() || widget->flipY() || widget->ignoreSize() || widget->touchEnabled());
  // String, struct and table fields have no stored default and read nullptr when absent.
  EXPECT_EQ(widget->name(), nullptr);
  EXPECT_EQ(widget->position(), nullptr);
  EXPECT_EQ(widget->layoutComponent(), nullptr);

  const EmptyTable<flatbuffers::LayoutComponentTable> layout;
  EXPECT_FALSE(layout->positionPercentXEnabled() || layout->positionPercentYEnabled() ||
               layout->percentWidthEnabled() || layout->percentHeightEnabled() || layout->stretchWidthEnable() ||
               layout->stretchHeightEnable());
  // All eight floats default to 0, so their sum is exactly 0.0f. An exact comparison is fine
  // because adding zeros loses no precision.
  EXPECT_EQ(layout->positionPercentX() + layout->positionPercentY() + layout->percentWidth() + layout->percentHeight() +
                layout->leftMargin() + layout->rightMargin() + layout->topMargin() + layout->bottomMargin(),
            0.0f);

  EXPECT_EQ(EmptyTable<flatbuffers::ResourceData>()->resourceType(), 0);
  EXPECT_EQ(EmptyTable<flatbuffers::NodeAction>()->duration(), 0);
  EXPECT_EQ(EmptyTable<flatbuffers::NodeAction>()->speed(), 0.0f);
  EXPECT_EQ(EmptyTable<flatbuffers::AnimationInfo>()->startIndex(), 0);
  EXPECT_EQ(EmptyTable<flatbuffers::AnimationInfo>()->endIndex(), 0);
  EXPECT_EQ(EmptyTable<flatbuffers::TimeLine>()->actionTag(), 0);
  // The easing type defaults to -1, not 0. The writer test's frame that has an easing table but no
  // type reads this same -1.
  EXPECT_EQ(EmptyTable<flatbuffers::EasingDataTable>()->type(), -1);
  EXPECT_EQ(EmptyTable<flatbuffers::EasingDataTable>()->points(), nullptr);
  // Tween defaults to true, so only a frame with tween false needs the field stored.
  EXPECT_TRUE(EmptyTable<flatbuffers::PositionFrameTable>()->tween());
  EXPECT_EQ(EmptyTable<flatbuffers::PositionFrameTable>()->frameIndex(), 0);
  EXPECT_EQ(EmptyTable<flatbuffers::IntegerFrameTable>()->value(), 0);
  // A boolean frame's value also defaults to true. The writer test's false frame therefore proves
  // that the value was actually written.
  EXPECT_TRUE(EmptyTable<flatbuffers::BooleanFrameTable>()->value());
  const EmptyTable<flatbuffers::InnerActionFrameTable> inner;
  EXPECT_TRUE(inner->tween());
  EXPECT_EQ(inner->innerActionType(), 0);
  EXPECT_EQ(inner->singleFrameIndex(), 0);

  const EmptyTable<flatbuffers::ButtonOptions> button;
  EXPECT_EQ(button->fontSize(), 0);
  EXPECT_TRUE(button->displayState());
  EXPECT_FALSE(button->scale9Enabled() || button->outlineEnabled() || button->shadowEnabled());
  // Button and Text share these outline and shadow defaults: outline size 1, shadow offset (2, -2)
  // and blur radius 0.
  EXPECT_EQ(button->outlineSize(), 1);
  EXPECT_EQ(button->shadowOffsetX(), 2.0f);
  EXPECT_EQ(button->shadowOffsetY(), -2.0f);
  EXPECT_EQ(button->shadowBlurRadius(), 0);
  EXPECT_EQ(button->textColor(), nullptr);
  EXPECT_FALSE(EmptyTable<flatbuffers::ImageViewOptions>()->scale9Enabled());
  const EmptyTable<flatbuffers::LoadingBarOptions> loadingBar;
  // Percent defaults differ by widget: 80 for a loading bar, 50 for a slider.
  EXPECT_EQ(loadingBar->percent(), 80);
  EXPECT_EQ(loadingBar->direction(), 0);
  const EmptyTable<flatbuffers::SliderOptions> slider;
  EXPECT_EQ(slider->percent(), 50);
  EXPECT_TRUE(slider->displayState());
  const EmptyTable<flatbuffers::CheckBoxOptions> checkBox;
  // A check box with both flags absent reads as selected and displayed.
  EXPECT_TRUE(checkBox->selectedState());
  EXPECT_TRUE(checkBox->displayState());
  const EmptyTable<flatbuffers::TextAtlasOptions> textAtlas;
  EXPECT_EQ(textAtlas->itemWidth() + textAtlas->itemHeight(), 0);
  EXPECT_EQ(textAtlas->stringValue(), nullptr);
  const EmptyTable<flatbuffers::TextFieldOptions> textField;
  EXPECT_EQ(textField->fontSize() + textField->maxLength(), 0);
  EXPECT_FALSE(textField->passwordEnable() || textField->maxLengthEnable() || textField->isCustomSize());
  EXPECT_FALSE(EmptyTable<flatbuffers::Sprite3DOptions>()->runAction3D());
  EXPECT_EQ(EmptyTable<flatbuffers::Node3DOptions>()->cameraFlagMode(), 0);
  EXPECT_EQ(EmptyTable<flatbuffers::Node3DOptions>()->scale3D(), nullptr);
  const EmptyTable<flatbuffers::TextOptions> text;
  EXPECT_EQ(text->fontSize() + text->areaWidth() + text->areaHeight() + text->hAlignment() + text->vAlignment() +
                text->shadowBlurRadius(),
            0);
  EXPECT_FALSE(text->touchScaleEnable() || text->isCustomSize() || text->outlineEnabled() || text->shadowEnabled());
  EXPECT_EQ(text->outlineSize(), 1);
  EXPECT_EQ(text->shadowOffsetX(), 2.0f);
  EXPECT_EQ(text->shadowOffsetY(), -2.0f);
  EXPECT_EQ(text->outlineColor(), nullptr);
  const EmptyTable<flatbuffers::PanelOptions> panel;
  // Panel, ScrollView and ListView agree on these defaults: no clipping, no scale-9,
  // bgColorOpacity 255, and colorType and direction 0.
  EXPECT_FALSE(panel->clipAble() || panel->backGroundScale9Enable());
  EXPECT_EQ(panel->colorType(), 0);
  EXPECT_EQ(panel->bgColorOpacity(), 255);
  EXPECT_EQ(panel->colorVector(), nullptr);
  const EmptyTable<flatbuffers::ScrollViewOptions> scrollView;
  EXPECT_EQ(scrollView->direction(), 0);
  EXPECT_FALSE(scrollView->bounceEnable());
  EXPECT_EQ(scrollView->bgColorOpacity(), 255);
  const EmptyTable<flatbuffers::ListViewOptions> listView;
  EXPECT_EQ(listView->itemMargin(), 0);
  EXPECT_EQ(listView->directionType(), nullptr);
  const EmptyTable<flatbuffers::ArmatureNodeOptions> armatureNode;
  // An armature node with both flags absent loops and autoplays.
  EXPECT_TRUE(armatureNode->isLoop() && armatureNode->isAutoPlay());
  EXPECT_EQ(armatureNode->fileData(), nullptr);
  EXPECT_EQ(EmptyTable<flatbuffers::ArmatureFileData>()->type(), 0);
}

// Each helper gets a field that reads nullptr from an empty NodeTree and must return an empty
// value instead. text gives a "" C string, str gives an empty std::string, isEmpty gives true,
// size gives 0, and optionsData gives nullptr for a node without options.
TEST(KsbSchemaTest, AccessHelpersReadAbsentPartsAsEmpty) {
  const EmptyTable<flatbuffers::NodeTree> node;
  EXPECT_STREQ(editor::ksb::text(node->classname()), "");
  EXPECT_EQ(editor::ksb::str(node->customClassName()), "");
  EXPECT_TRUE(editor::ksb::isEmpty(node->classname()));
  EXPECT_EQ(editor::ksb::size(node->children()), 0u);
  // operator-> is called by name to pass the raw NodeTree pointer, since EmptyTable does not
  // convert to one.
  EXPECT_EQ(editor::ksb::optionsData(node.operator->()), nullptr);
  // commonOptions must return nullptr when it is handed nullptr.
  EXPECT_EQ(editor::ksb::commonOptions(nullptr), nullptr);
}

}  // namespace ksb_schema_test
