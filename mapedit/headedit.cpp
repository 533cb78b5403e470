// The header editor: numeric fields, the start shown, flag check boxes, and "save".
#include "mapedit/headedit.h"

#include <array>
#include <cstddef>
#include <string>

#include "gfxcore/filenames.h"
#include "gfxcore/primitives.h"
#include "mapedit/editorscreen.h"
#include "mapedit/mouse.h"
#include "mapedit/pointer.h"
#include "mapedit/widgets.h"
#include "platform/pc.h"
#include "play/levelfile.h"

namespace {

constexpr ScreenRect kExitBox{306, 4, 314, 12};
constexpr ScreenRect kSaveButton{250, 25, 305, 40};

// The panels of the layout, drawn in table order when the screen opens.
constexpr LayoutPanel kBackground{{0, 0, 319, 199}, DoubleBevel, 58, 3};
constexpr LayoutPanel kFieldPanel{{5, 20, 314, 195}, DoubleBevel, 65, -3};
constexpr LayoutPanel kExitPanel{kExitBox, DoubleBevel, 62, 2};
constexpr LayoutPanel kSavePanel{kSaveButton, ThinBevel, 65, 2};

constexpr const char* kTitleText = "head editor";
constexpr int16_t kTitleLeft = 2;
constexpr int16_t kTitleRight = 319;
constexpr int16_t kTitleY = 7;
constexpr TextLook kTitleLook{.spacing = 4, .scaleX = 2, .colour = 65};

// Embossed texts: the save button's caption and the row labels.
constexpr ScreenPoint kSaveCaptionAt{256, 28};
constexpr int16_t kEmbossedSpacing = 3;
constexpr int16_t kLabelLeft = 12;
constexpr int16_t kLabelTop = 24;

// The five numeric fields in header order, each with its label.
constexpr int kNumericFields = 5;
constexpr std::array<uint8_t LevelHeader::*, kNumericFields> kFields = {
    &LevelHeader::world, &LevelHeader::pointNumber, &LevelHeader::pointNeeded,
    &LevelHeader::pointAdd, &LevelHeader::wormLength};
constexpr std::array<const char*, kNumericFields> kFieldLabels = {
    "world(", "point.number(", "point.needed(", "point.add(", "zor.length("};
constexpr const char* kStartLabel = "start.posion(";

// Row s of the labels, the step boxes and the value boxes.
constexpr int16_t kRowPitch = 14;
constexpr int16_t rowOffset(int s) { return static_cast<int16_t>(kRowPitch * s); }
constexpr ScreenRect stepBox(int s) {
  return {180, static_cast<int16_t>(25 + rowOffset(s)), 200,
          static_cast<int16_t>(31 + rowOffset(s))};
}
// From this x on a step box counts up; left of it, down.
constexpr int16_t kStepUpX = 190;
constexpr ScreenRect valueBox(int s) {
  return {208, static_cast<int16_t>(24 + rowOffset(s)), 241,
          static_cast<int16_t>(35 + rowOffset(s))};
}
constexpr ScreenRect valueInside(int s) {
  return {209, static_cast<int16_t>(25 + rowOffset(s)), 240,
          static_cast<int16_t>(34 + rowOffset(s))};
}
constexpr LayoutPanel stepPanel(int s) { return {stepBox(s), ThinBevel, 64, 2}; }
// The one-column line between a step box's halves.
constexpr LayoutPanel stepDivider(int s) {
  return {{kStepUpX, static_cast<int16_t>(stepBox(s).y1 + 1), kStepUpX,
           static_cast<int16_t>(stepBox(s).y2 - 1)},
          Flat,
          63,
          0};
}
constexpr LayoutPanel valuePanel(int s) { return {valueBox(s), ThinBevel, 62, -4}; }
// The value's text within its box.
constexpr ScreenPoint valueTextAt(int s) { return {210, static_cast<int16_t>(26 + rowOffset(s))}; }
constexpr int16_t kValueSpacing = 3;

// Check box n shows bit n of the flags; the eighth, invertedPalette, has no label.
constexpr int kFlagBits = 8;
constexpr std::array<const char*, kFlagBits> kFlagLabels = {
    "bg1 or bg2", "bg pic",        "pallete 1 or 2",  "pallete shift",
    "time left",  "worm can stop", "cant skip level", ""};
constexpr int16_t kCheckPitch = 10;
constexpr ScreenRect checkBox(int n) {
  return {12, static_cast<int16_t>(110 + kCheckPitch * n), 20,
          static_cast<int16_t>(118 + kCheckPitch * n)};
}
constexpr LayoutPanel checkPanel(int n) { return {checkBox(n), ThinBevel, 61, -4}; }
// The mark: a cone of this radius at the box's centre, its colour alternating by row.
constexpr int16_t kCheckMarkRadius = 4;
constexpr uint8_t checkMarkColour(int n) { return n % 2 == 0 ? 65 : 70; }
// The flag's label, right of its box.
constexpr int16_t kFlagLabelLeft = 27;
constexpr int16_t kFlagLabelSpacing = 2;
constexpr uint8_t kFlagLabelColour = 70;

constexpr uint8_t kValueColour = 63;
constexpr uint8_t kUnchangedValueFill = 55;
constexpr uint8_t kChangedValueFill = 0;
constexpr uint16_t kRepeatWaitMs = 100;  // a held step or check box repeats at this pace
constexpr uint16_t kFrameWaitMs = 5;

// Text in colour 65 over a copy of itself in 63 one pixel down and to the right.
constexpr uint8_t kEmbossedColour = 65;
constexpr uint8_t kEmbossedShadowColour = 63;
void drawEmbossed(const std::string& text, ScreenPoint at) {
  editorTextBold(text, static_cast<int16_t>(at.x + 1), static_cast<int16_t>(at.y + 1),
                 kEmbossedSpacing, kEmbossedShadowColour);
  editorTextBold(text, at.x, at.y, kEmbossedSpacing, kEmbossedColour);
}

void drawValue(int s, uint8_t value, uint8_t fill) {
  drawLayoutPanel({valueInside(s), Flat, fill, 0});
  const ScreenPoint at = valueTextAt(s);
  editorTextPlain(std::to_string(value), at.x, at.y, kValueSpacing, kValueColour);
}

void drawCheckBox(int n) { drawLayoutPanel(checkPanel(n)); }

void drawCheckMark(int n) {
  const ScreenRect box = checkBox(n);
  drawCone(static_cast<int16_t>(box.x1 + kCheckMarkRadius),
           static_cast<int16_t>(box.y1 + kCheckMarkRadius), kCheckMarkRadius, checkMarkColour(n),
           display);
}

std::string rowLabel(int s, const LevelHeader& header) {
  if (s < kNumericFields)
    return numberedName(kFieldLabels[static_cast<size_t>(s)],
                        header.*kFields[static_cast<size_t>(s)]);
  return numberedName(numberedName(kStartLabel, header.startX) + ".", header.startY);
}

void drawHeaderEditorScreen(const LevelHeader& header) {
  drawLayoutPanel(kBackground);
  editorTextCentred(kTitleText, kTitleLeft, kTitleRight, kTitleY, kTitleLook);
  for (const LayoutPanel* p : {&kFieldPanel, &kExitPanel, &kSavePanel}) drawLayoutPanel(*p);
  drawEmbossed("save", kSaveCaptionAt);

  // The labels keep the values of this moment; only the value boxes follow changes.
  for (int s = 0; s <= kNumericFields; ++s)
    drawEmbossed(rowLabel(s, header), {kLabelLeft, static_cast<int16_t>(kLabelTop + rowOffset(s))});
  for (int s = 0; s < kNumericFields; ++s) {
    drawLayoutPanel(stepPanel(s));
    drawLayoutPanel(stepDivider(s));
    drawLayoutPanel(valuePanel(s));
    drawValue(s, header.*kFields[static_cast<size_t>(s)], kUnchangedValueFill);
  }
  for (int n = 0; n < kFlagBits; ++n) {
    drawCheckBox(n);
    editorTextPlain(kFlagLabels[static_cast<size_t>(n)], kFlagLabelLeft, checkBox(n).y1,
                    kFlagLabelSpacing, kFlagLabelColour);
    if (testBit(header.flags, static_cast<uint8_t>(n))) drawCheckMark(n);
  }
}

}  // namespace

void runHeaderEditor(uint8_t levelNumber) {
  LevelHeader header;
  CellGrid grid;
  readLevelFile(levelFileName(levelNumber), header, grid);
  drawHeaderEditorScreen(header);

  ScreenPresses presses;
  for (;;) {
    const MouseState mouse = mouseReadScreen(presses);
    const ScreenPoint at{mouse.x, mouse.y};
    drawPointer(mouse.x, mouse.y, kEditorPointerColour);

    if (mouse.buttons == kLeftButtonAlone) {
      for (int s = 0; s < kNumericFields; ++s) {
        if (!pointInRect(stepBox(s), at)) continue;
        uint8_t& field = header.*kFields[static_cast<size_t>(s)];
        field = static_cast<uint8_t>(mouse.x >= kStepUpX ? field + 1 : field - 1);
        drawValue(s, field, kChangedValueFill);
        pc::delayMs(kRepeatWaitMs);
      }
      // No wait here: holding the button on a value box counts up once per frame.
      for (int s = 0; s < kNumericFields; ++s) {
        if (!pointInRect(valueInside(s), at)) continue;
        uint8_t& field = header.*kFields[static_cast<size_t>(s)];
        erasePointer(mouse.x, mouse.y);
        field = static_cast<uint8_t>(field + 1);
        drawValue(s, field, kChangedValueFill);
        drawPointer(mouse.x, mouse.y, kEditorPointerColour);
      }
      for (int n = 0; n < kFlagBits; ++n) {
        if (!pointInRect(checkBox(n), at)) continue;
        const auto bit = static_cast<uint8_t>(n);
        erasePointer(mouse.x, mouse.y);
        header.flags = toggleBit(header.flags, bit);
        // Drawing the box again wipes the mark.
        if (testBit(header.flags, bit))
          drawCheckMark(n);
        else
          drawCheckBox(n);
        pc::delayMs(kRepeatWaitMs);
        drawPointer(mouse.x, mouse.y, kEditorPointerColour);
      }
      // Written again in every frame while the button is held.
      if (pointInRect(kSaveButton, at)) writeLevelFile(levelFileName(levelNumber), header, grid);
    }

    pc::delayMs(kFrameWaitMs);
    erasePointer(mouse.x, mouse.y);
    // Unsaved changes are dropped without a question.
    if (mouse.buttons == kLeftButtonAlone && pointInRect(kExitBox, at)) return;
  }
}
