/*
 * Builds one canvas of widgets under a camera and hands back pointers to the parts a test drives
 * or inspects. Build() works from the outside in: camera, scaled canvas, panel, then the panel's
 * children, made mostly through Picture and Label. The button and slider handlers find their
 * captions through the same file-level Scene that Build() returns, so user input ends as changed
 * text and, for the button, a higher click count.
 */
#include "ui_scene.h"

#include <cstdio>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace uiscene {

using namespace engine;

namespace {
// Shared by Build() and the two handlers, which capture nothing and read it afresh at each call.
// It holds plain pointers and owns none of the objects.
Scene g_scene;

Image* Picture(const char* name, Transform* parent, Vector2 pos, Vector2 size, const char* sprite,
               Color color = Color::white()) {
    auto* img = RectTransform::Create(name, parent, pos, size)->gameObject().AddComponent<Image>();
    // Fill and Field pass a null sprite, which is turned into an empty string before the
    // assignment.
    img->sprite = sprite ? sprite : "";
    img->color = color;
    return img;
}

Text* Label(const char* name, Transform* parent, Vector2 pos, Vector2 size, const char* text, int fontSize,
            TextAnchor anchor, Color color = Color::white()) {
    auto* t = RectTransform::Create(name, parent, pos, size)->gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = anchor;
    t->color = color;
    return t;
}
}  // namespace

Scene& Build() {
    // Clears the click count and the pointers of an earlier build. Callers of that build hold a
    // reference to this same object, so they see the new parts.
    g_scene = {};
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    auto* cam = camObject->AddComponent<Camera>();
    cam->backgroundColor = Color::Bytes(16, 60, 40);

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    // The positions and sizes below are laid out against this 1280 by 720 reference; 0.5 weighs
    // width and height equally.
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    Transform* root = &canvasObject->transform();

    Image* panel = Picture("Panel", root, {0, 0}, {960, 600}, "image/ui/panel");
    panel->type = Image::Type::Sliced;
    panel->border = {36, 36, 36, 36};
    g_scene.panel = panel;
    Transform* p = &panel->transform();

    // The size tags override the base size of 28, which is left to the single space between the
    // two tagged runs.
    g_scene.title = Label("Title", p, {0, 240}, {880, 70},
                          "<size=40>Carom <color=#FFD700>3쿠션 당구</color></size> "
                          "<size=24><color=#7FDBFF>연습 게임</color> practice</size>",
                          28, TextAnchor::MiddleCenter);

    Picture("Character", p, {-330, 60}, {200, 200}, "image/character/pic_1");
    Label("Name", p, {-330, -60}, {240, 36}, "모래곰 <color=#FFD700>Lv.12</color>", 24,
          TextAnchor::MiddleCenter);
    const char* flags[] = {"image/flags/kr", "image/flags/us", "image/flags/jp", "image/flags/gb"};
    // Centres fall at -405, -355, -305 and -255, so 44-wide flags have gaps of 6 and the row is
    // centred on -330, under the character.
    for (int i = 0; i < 4; ++i) Picture("Flag", p, {-405 + 50.0f * i, -110}, {44, 30}, flags[i]);
    Picture("Coin", p, {-390, -170}, {40, 40}, "image/ui/coin");
    // Fixed advance per character: 0.6 of 22 is 13.2, so the nine characters take about 119 of the
    // 150 units.
    Label("Chips", p, {-290, -170}, {150, 40}, "<mspace=0.6em>1,250,000</mspace>", 22, TextAnchor::MiddleLeft,
          kGold);

    // Button.
    Image* buttonImage = Picture("Button", p, {150, 90}, {300, 84}, "image/ui/button");
    buttonImage->type = Image::Type::Sliced;
    // Top and bottom borders use 52 of the 84 units of height, leaving 32 for the stretched
    // middle.
    buttonImage->border = {26, 26, 26, 26};
    g_scene.button = buttonImage->gameObject().AddComponent<Button>();
    g_scene.buttonCaption = Label("Caption", &buttonImage->transform(), {0, 0}, {300, 84}, "시작 Start", 32,
                                  TextAnchor::MiddleCenter);
    g_scene.button->onClick += [] {
        ++g_scene.clicks;
        char buf[64];
        std::snprintf(buf, sizeof buf, "눌림 Pressed %d", g_scene.clicks);
        g_scene.buttonCaption->text = buf;
    };

    // Slider: track, fill and knob.
    Image* track = Picture("Slider", p, {150, -30}, {420, 24}, "image/ui/bar_bg");
    g_scene.slider = track->gameObject().AddComponent<Slider>();
    RectTransform* fillArea = RectTransform::Create("Fill Area", &track->transform(), {}, {});
    fillArea->Stretch();
    Image* fill = Picture("Fill", &fillArea->transform(), {}, {0, 0}, nullptr, Color::Bytes(80, 200, 90));
    RectTransform* handleArea = RectTransform::Create("Handle Area", &track->transform(), {}, {});
    handleArea->Stretch();
    Image* knob = Picture("Handle", &handleArea->transform(), {}, {44, 44}, "image/ui/knob");
    g_scene.slider->fillRect = fill->rectTransform();
    g_scene.slider->handleRect = knob->rectTransform();
    g_scene.sliderLabel =
        Label("Power", p, {150, -80}, {420, 40}, "Power 파워 0%", 24, TextAnchor::MiddleCenter);
    g_scene.slider->onValueChanged += [](float v) {
        char buf[64];
        // Adding 0.5 before the cast rounds to the nearest percent, for values of zero or more:
        // 0.256 gives 26.1 and shows 26%.
        std::snprintf(buf, sizeof buf, "Power 파워 <color=#FFD700>%d%%</color>",
                      static_cast<int>(v * 100 + 0.5f));
        g_scene.sliderLabel->text = buf;
    };
    g_scene.slider->SetValueWithoutNotify(0.1f);

    // Text field.
    Image* fieldImage = Picture("Field", p, {150, -170}, {420, 56}, nullptr, Color::white());
    g_scene.field = fieldImage->gameObject().AddComponent<InputField>();
    g_scene.field->contentType = InputField::ContentType::EmailAddress;
    RectTransform* fieldText = RectTransform::Create("Text", &fieldImage->transform(), {}, {});
    fieldText->Stretch();
    // Applied after Stretch(), these inset the text by 14 on each side, leaving 392 of the field's
    // 420; the right offset is negative because it moves that edge inward.
    fieldText->SetOffsets({14, 0}, {-14, 0});
    g_scene.field->textComponent = fieldText->gameObject().AddComponent<Text>();
    g_scene.field->textComponent->fontSize = 24;
    g_scene.field->textComponent->alignment = TextAnchor::MiddleLeft;
    g_scene.field->textComponent->color = Color::Bytes(30, 30, 36);
    Text* placeholder = Label("Placeholder", &fieldImage->transform(), {14, 0}, {392, 56}, "이메일 e-mail",
                              24, TextAnchor::MiddleLeft, Color::Bytes(150, 150, 150));
    g_scene.field->placeholder = placeholder;
    return g_scene;
}

}  // namespace uiscene
