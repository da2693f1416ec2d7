/*
 * Builds the playing screen in code: the aiming rig with its guide lines, ghost ball and effects,
 * and a canvas of shot controls over the table. Small helpers make a rectangle, a picture or a
 * label; the Build functions combine them, add the component that gives a control its behaviour
 * and hand it pointers to its parts. The scene owns the objects, and those pointers are plain
 * links into it. BuildMatchScreen joins table, rig and controls, and RegisterMatchScene ties that
 * to the scene "Game". The ball game in global::gameMode is read during building, so it has to be
 * chosen before the scene loads.
 */
#include "game/scenes/match_screen.h"

#include <string>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/core/table_geometry.h"
#include "game/localization/resolution_caanvas.h"
#include "game/localization/sensitive_mgr.h"
#include "game/match/game_manager.h"
#include "game/physics/angle_gage.h"
#include "game/physics/arrow_line.h"
#include "game/physics/cue_controller.h"
#include "game/physics/my_slider.h"
#include "game/physics/power_arrow.h"
#include "game/physics/push_gage.h"
#include "game/physics/spin_ui.h"
#include "game/physics/table_refs.h"
#include "game/physics/thick_mgr.h"
#include "game/scenes/cue_prefabs.h"
#include "game/scenes/desktop_aim.h"
#include "game/scenes/match_parts.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Scene;
using engine::Text;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The line gets its look here but no points. Its colour fades to 35% of the starting alpha: the
// red target line starts at 100/255, about 0.39, and ends near 0.14.
engine::LineRenderer* GuideLine(Scene& scene, const char* name, float width, Color colour, bool flowing) {
    GameObject* go = scene.CreateObject(name);
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->startWidth = line->endWidth = width;
    line->startColor = colour;
    line->endColor = Color(colour.r, colour.g, colour.b, colour.a * 0.35f);
    // Higher than the ghost ball's 10 in BuildCueRig, so the lines are drawn over it.
    line->sortingOrder = 20;
    // A flowing line repeats its texture along its length instead of stretching it once, and its
    // ArrowLine needs the renderer to work on. The others are a flat colour and carry no extra
    // component.
    if (flowing) {
        line->textureMode = engine::LineTextureMode::Tile;
        line->material = engine::Material::Unlit(Color::white(), "image/fx/guide_line");
        line->material->mainTextureScale = {2, 1};
        go->AddComponent<ArrowLine>()->lineRenderer = line;
    } else {
        line->material = engine::Material::Unlit(Color::white());
    }
    return line;
}

// A one-shot effect, left inactive with playOnAwake set, so that switching its object on starts
// it. At 300 particles a second for 0.15 seconds, one burst gives about 45.
engine::ParticleSystem* Burst(Scene& scene, const char* name, Color from, Color to, float speed, float life) {
    GameObject* go = scene.CreateObject(name);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->loop = false;
    ps->playOnAwake = true;
    ps->duration = 0.15f;
    ps->emissionRate = 300;
    ps->startColor = from;
    ps->endColor = to;
    ps->startSpeed = speed;
    ps->startLifetime = life;
    ps->startSize = 0.25f;
    ps->endSizeFactor = 0.2f;
    go->SetActive(false);
    return ps;
}

// UI helpers: an element anchored at `anchor` of its parent, its pivot at `pivot`.
RectTransform* Rect(const char* name, Transform* parent, Vector2 anchor, Vector2 pivot, Vector2 pos,
                    Vector2 size) {
    // Create takes position and size before anchor and pivot, the reverse of this helper. The four
    // share one type, so the compiler would not notice a mix-up.
    return RectTransform::Create(name, parent, pos, size, anchor, pivot);
}

// A sprite that is not there leaves a plain coloured rectangle, and the caller can tell by the
// empty img->sprite. Raycasts are off unless asked for, so decoration does not take the touches
// meant for the control under it.
Image* Picture(RectTransform* rt, Color c, const std::string& sprite = "", bool raycast = false) {
    auto* img = rt->gameObject().AddComponent<Image>();
    img->color = c;
    if (!sprite.empty() && Image::HasSprite(sprite)) img->sprite = sprite;
    img->raycastTarget = raycast;
    return img;
}

// Text wider than its rectangle runs on past it instead of wrapping, so the widths callers give
// serve to place and align the text, not to limit it.
Text* Label(RectTransform* rt, const std::string& s, int size,
            engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    auto* t = rt->gameObject().AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    t->bold = true;
    t->horizontalOverflow = Text::Overflow::Overflow;
    return t;
}

const Vector2 kCentre{0.5f, 0.5f}, kBottom{0.5f, 0}, kTop{0.5f, 1};
// Opaque, in the shade the backings had over the room: the stick reaching past the table passes under them
// and must not show through.
const Color kPanel{0.064f, 0.072f, 0.083f, 1};

// Returns two canvas groups because the percentage label is a sibling of the track, not its child:
// whoever fades or blocks the slider has to act on both.
std::vector<engine::CanvasGroup*> BuildPowerSlider(Transform* canvas) {
    constexpr float L = 760;
    RectTransform* track = Rect("PowerGage", canvas, {1, 0.5f}, kBottom, {-130, -400}, {150, L});
    Picture(track, kPanel, "", true);
    // Clips the children to the track. The arrows' box is 120 longer than the track and the fill
    // starts wholly above it, so both would show outside without this.
    track->gameObject().AddComponent<engine::RectMask2D>();
    GameObject* trackGo = &track->gameObject();

    // Arrows scrolling down the track while it is held.
    RectTransform* arrowsBox = Rect("Arrows", &trackGo->transform(), kTop, kTop, {0, 0}, {150, L + 120});
    // Bars stand 60 apart from -20 down to -800, one beyond the foot of the 760 long track.
    for (int i = 0; i < 14; ++i)
        Picture(Rect("Arrow", &arrowsBox->transform(), kTop, kTop, {0, -20.0f - 60.0f * i}, {70, 10}),
                Color(1, 1, 1, 0.22f));
    auto* arrow = trackGo->AddComponent<PowerArrow>();
    arrow->m_arrows = arrowsBox;
    // The same 60 as the step between the bars above; the two have to change together.
    arrow->m_fTileHeight = 60;

    // The fill hangs above the track and is pulled down into it.
    RectTransform* fill = Rect("Fill", &trackGo->transform(), kTop, kBottom, {0, 0}, {118, L});
    // The fill's foot sits on the track's top edge, so at position 0 the mask hides it completely;
    // moved down to -380 it would cover the upper half of the track.
    Image* fillImg = Picture(fill, MySlider::FillColor(0));
    RectTransform* pre = Rect("PreGage", &trackGo->transform(), kTop, kCentre, {0, 0}, {150, 6});
    Picture(pre, Color(1, 1, 1, 0.8f));
    RectTransform* cueImg = Rect("CueImg", &trackGo->transform(), kTop, kTop, {0, -5}, {30, 700});
    Image* cuePic = Picture(cueImg, Color::white(), "image/cue/Cue_0_1");
    // Picture leaves the sprite empty when the cue image is not found; a wood tone then keeps the
    // bare rectangle from showing as a white bar.
    if (cuePic->sprite.empty()) cuePic->color = Color(0.85f, 0.65f, 0.4f, 1);

    // At the track's foot: its top is under the right menu's column on phones.
    RectTransform* label = Rect("PowerText", canvas, {1, 0.5f}, kCentre, {-130, -360}, {150, 60});
    Text* txt = Label(label, "0%", 44);

    auto* slider = trackGo->AddComponent<MySlider>();
    slider->m_fill = fill;
    slider->m_fillImg = fillImg;
    slider->m_rectPreGage = pre;
    slider->m_cueImg = cuePic;
    slider->m_Line = arrow;
    slider->m_txt = txt;
    // Must stay the L that sized the track and the fill, or the slider's full travel would not
    // match what is drawn.
    slider->m_fWidth = L;
    return {trackGo->AddComponent<engine::CanvasGroup>(),
            label->gameObject().AddComponent<engine::CanvasGroup>()};
}

// In the left strip above the gauges, clear of the table.
engine::CanvasGroup* BuildSpinPad(Transform* canvas) {
    // Measured from the canvas's bottom left corner, the pad covers 40 to 340 across and 550 to
    // 850 up.
    RectTransform* pad = Rect("SpinPad", canvas, {0, 0}, kCentre, {190, 700}, {300, 300});
    Picture(pad, Color(0.96f, 0.96f, 0.94f, 0.95f), "image/ui/knob", true);
    Picture(Rect("CrossH", &pad->transform(), kCentre, kCentre, {0, 0}, {300, 3}),
            Color(0.3f, 0.3f, 0.3f, 0.6f));
    Picture(Rect("CrossV", &pad->transform(), kCentre, kCentre, {0, 0}, {3, 300}),
            Color(0.3f, 0.3f, 0.3f, 0.6f));
    RectTransform* lever = Rect("Lever", &pad->transform(), kCentre, kCentre, {0, 0}, {46, 46});
    Picture(lever, Color(0.9f, 0.1f, 0.1f, 1), "image/ui/knob");

    // The enlarged ball shown above the pad while it is touched.
    // Drawn at the pad's size and scaled up, so that its lever moves as the pad's does.
    RectTransform* big = Rect("BigSpin", canvas, {0, 0}, kCentre, {640, 620}, {300, 300});
    // Shows 300 units as 420, while the lever's positions inside stay in the same units as the
    // pad's.
    big->transform().SetLocalScale({1.4f, 1.4f, 1});
    Picture(big, Color(1, 1, 1, 0.97f), "image/ui/knob");
    RectTransform* bigLever = Rect("BigLever", &big->transform(), kCentre, kCentre, {0, 0}, {46, 46});
    Picture(bigLever, Color(0.9f, 0.1f, 0.1f, 1), "image/ui/knob");

    // SpinUI sits on the pad because the pad's image is the only one here that takes raycasts; the
    // cross, the levers and the big ball let touches through.
    auto* spin = pad->gameObject().AddComponent<SpinUI>();
    spin->ImgBg = pad;
    spin->lever = lever;
    spin->bigLever = bigLever;
    spin->bigSpin = &big->gameObject();
    // Big lever travels in the big view's proportions.
    big->gameObject().SetActive(false);
    // This group covers the pad with its cross and lever. The big ball hangs from the canvas, so
    // it is not affected by it.
    return pad->gameObject().AddComponent<engine::CanvasGroup>();
}

// The two hold-to-fine-aim buttons under the power slider.
void BuildFineAimButtons(Transform* canvas) {
    // The left button gets the positive step and the right one the negative. They stand at -175
    // and -65 from the right edge, which leaves 10 between them.
    const float steps[2] = {0.05f, -0.05f};
    const char* captions[2] = {"<", ">"};
    for (int i = 0; i < 2; ++i) {
        RectTransform* rt = Rect(i == 0 ? "FineLeft" : "FineRight", canvas, {1, 0}, kCentre,
                                 {-175.0f + 110.0f * i, 70}, {100, 100});
        Image* img = Picture(rt, Color(0.3f, 0.55f, 0.9f, 1), "image/ui/button_blue", true);
        auto* b = rt->gameObject().AddComponent<engine::Button>();
        b->targetGraphic = img;
        Label(Rect("Caption", &rt->transform(), kCentre, kCentre, {0, 0}, {100, 100}), captions[i], 48);
        rt->gameObject().AddComponent<SensitiveMgr>()->iType = steps[i];
    }
}

// A vertical gauge of PushGage's length, drawn larger by its scale.
template <class G>
G* BuildGauge(Transform* canvas, const char* name, float x, const char* title, const char* start,
              Color knobColour) {
    // Children of the gauge are laid out in its own units and enlarged with it: 28 wide shows as
    // about 73. The value and the caption hang from the canvas, so their places must take the
    // scale into account themselves.
    constexpr float kScale = 2.6f;
    RectTransform* g = Rect(name, canvas, {0, 0}, kBottom, {x, 120}, {28, PushGage::kLength});
    g->transform().SetLocalScale({kScale, kScale, 1});
    Picture(g, kPanel, "", true);
    Picture(Rect("Groove", &g->transform(), kCentre, kCentre, {0, 0}, {4, PushGage::kLength}),
            Color(1, 1, 1, 0.35f));
    // Anchored to the foot with its pivot in the centre, so at position 0 the knob straddles the
    // lower end of the groove.
    RectTransform* knob = Rect("Knob", &g->transform(), kBottom, kCentre, {0, 0}, {34, 10});
    Picture(knob, knobColour);
    // The gauge's scaled top is at 120 + kLength * 2.6. The text's centre is 45 above that, which
    // leaves 20 clear under its 50 high box.
    RectTransform* value = Rect(std::string(name).append("Text").c_str(), canvas, {0, 0}, kCentre,
                                {x, 120 + PushGage::kLength * kScale + 45}, {200, 50});
    Text* txt = Label(value, start, 40);
    RectTransform* caption = Rect("Caption", canvas, {0, 0}, kCentre, {x, 80}, {200, 40});
    Label(caption, title, 28)->color = Color(1, 1, 1, 0.8f);

    // Being a child, the info box is enlarged too, which is why its text is only 14: it shows at
    // about 36. It starts hidden, and the gauge gets it as m_InfoBox.
    RectTransform* info =
        Rect("Info", &g->transform(), kBottom, {0, 0.5f}, {30, PushGage::kLength * 0.5f}, {60, 22});
    Picture(info, Color(0, 0, 0, 0.7f));
    Text* infoTxt =
        Label(Rect("InfoText", &info->transform(), kCentre, kCentre, {0, 0}, {60, 22}), start, 14);
    info->gameObject().SetActive(false);

    // G has to offer the public fields set below; that is all the template asks of a gauge type.
    auto* gauge = g->gameObject().template AddComponent<G>();
    gauge->m_fill = knob;
    gauge->m_txt = txt;
    gauge->m_txtInfo = infoTxt;
    gauge->m_InfoBox = &info->gameObject();
    // Unscaled on purpose: the knob moves in the gauge's own units, and the scale enlarges its
    // travel along with the groove.
    gauge->m_fWidth = PushGage::kLength;
    return gauge;
}

// Makes two equal discs lying exactly on each other and hands ThickMgr both the image and the
// rectangle of each, so it can colour them and move them apart. The panel is returned hidden.
GameObject* BuildThicknessPanel(Transform* canvas) {
    RectTransform* panel = Rect("Thick", canvas, {0.5f, 1}, kTop, {0, -40}, {520, 190});
    Picture(panel, kPanel);
    RectTransform* discs = Rect("Discs", &panel->transform(), kCentre, kCentre, {-60, 0}, {150, 150});
    RectTransform* jukgu = Rect("Jukgu", &discs->transform(), kCentre, kCentre, {0, 0}, {150, 150});
    Image* jukguImg = Picture(jukgu, Color::white(), "image/ui/knob");
    // Made after Jukgu so that it is drawn on top; swapping the two would put the translucent disc
    // underneath.
    RectTransform* sugu = Rect("Sugu", &discs->transform(), kCentre, kCentre, {0, 0}, {150, 150});
    Image* suguImg = Picture(sugu, Color::white(), "image/ui/knob");
    Text* txt = Label(Rect("ThickText", &panel->transform(), {1, 0.5f}, {1, 0.5f}, {-20, 0}, {180, 60}),
                      "100.0%", 40, engine::TextAnchor::MiddleRight);
    auto* thick = panel->gameObject().AddComponent<ThickMgr>();
    thick->sugu = suguImg;
    thick->jukgu = jukguImg;
    thick->rtSugu = sugu;
    thick->rtJukgu = jukgu;
    thick->txt = txt;
    // The cue ball's disc is drawn translucent over the object ball's.
    for (int i = 0; i < 4; ++i) thick->color[static_cast<size_t>(i)].a = 1;
    // These come after the loop because it sets the alpha of all four colours to 1 and would undo
    // the 0.75 given here.
    thick->color[0] = Color(0.95f, 0.95f, 0.95f, 0.75f);
    thick->color[1] = Color(1.0f, 0.82f, 0.25f, 0.75f);
    panel->gameObject().SetActive(false);
    return &panel->gameObject();
}

}  // namespace

// The stick's parts are nested, Cue, CueAngle, CueSpin, CueSlider, so each movement has a
// transform of its own and adds to those above it. Lines, ghost and effects stand at the scene's
// root and do not turn with the cue. Without visuals the ghost and the spark trail exist as bare
// objects, so the controller's pointers are still set.
CueController* BuildCueRig(Scene& scene, bool visuals) {
    RegisterCuePrefabs();
    GameObject* rig = scene.CreateObject("Cue");
    GameObject* angle = scene.CreateObject("CueAngle", &rig->transform());
    GameObject* spinGo = scene.CreateObject("CueSpin", &angle->transform());
    // The stick hangs from the strike point, so its tip follows the spin lever across the ball.
    GameObject* slider = scene.CreateObject("CueSlider", &spinGo->transform());
    slider->transform().SetLocalPosition({0, 0, CueController::kSliderAway});

    auto* cue = rig->AddComponent<CueController>();
    cue->CueAngle = &angle->transform();
    cue->CueSpin = &spinGo->transform();
    cue->CueSlider = &slider->transform();
    // The table has to be built first for this link to be made; without one the controller keeps
    // its own default.
    if (TableRefs::Instance) cue->clothSpace = TableRefs::Instance->clothSpace;

    cue->cueBallSimpleLine = GuideLine(scene, "CueBallLine", 0.12f, Color(1, 1, 1, 1), true);
    cue->reflectBallSimpleLine = GuideLine(scene, "ReflectLine", 0.07f, Color(1, 1, 1, 0.9f), false);
    cue->targetBallSimpleLine = GuideLine(scene, "TargetLine", 0.08f, Color(1, 0, 0, 100 / 255.0f), false);

    GameObject* ghost = scene.CreateObject("BallChecker");
    ghost->transform().SetLocalScale(Vector3::one() * 0.23f);
    // Parked far from the table, so nothing shows at the origin before the marker is first placed.
    ghost->transform().SetPosition({5000, 5000, 5000});
    if (visuals) {
        GameObject* art = scene.CreateObject("Ghost", &ghost->transform());
        // One ball across at the marker's normal scale of 0.23.
        const float ball =
            2 * TableTuning{}.ballRadius * (global::gameMode.iMode == GameMode::FourBall ? 9.0f : 8.0f);
        // The child's scale is multiplied by the marker's 0.23, so it is divided out here: a ball
        // 0.46 across would need a child scale of 2. Four-ball balls come out 9/8 the size of
        // three-ball ones.
        art->transform().SetLocalScale(Vector3::one() * (ball / 0.23f));
        auto* r = art->AddComponent<engine::MeshRenderer>();
        r->mesh = engine::Mesh::Sphere();
        r->material = engine::Material::Unlit(Color(1, 1, 1, 0.5f));
        r->sortingOrder = 10;
    }
    cue->ballChecker = &ghost->transform();

    cue->m_effWind =
        &Burst(scene, "EffWind", Color(0.8f, 0.95f, 1, 0.8f), Color(0.6f, 0.8f, 1, 0), 6, 0.5f)->gameObject();
    cue->m_effHitSpark =
        &Burst(scene, "EffHitSpark", Color(1, 0.9f, 0.5f, 1), Color(1, 0.4f, 0.1f, 0), 3, 0.35f)
             ->gameObject();
    GameObject* sparkTrail = scene.CreateObject("EffSparkTrail");
    if (visuals) {
        auto* trail = sparkTrail->AddComponent<engine::TrailRenderer>();
        trail->time = 0.6f;
        trail->startWidth = 0.3f;
        trail->startColor = Color(1, 0.85f, 0.3f, 0.9f);
        trail->endColor = Color(1, 0.3f, 0.1f, 0);
        trail->minVertexDistance = 0.05f;
    }
    sparkTrail->SetActive(false);
    cue->m_effSparkTrail = sparkTrail;
    return cue;
}

// Needs a finished rig, since it stores the thickness panel in cue.m_thick. ResolutionCaanvas
// receives the groups, the camera and the table's outline, so it has what it needs to fit the
// layout to the screen.
void BuildShotControls(Scene& scene, CueController& cue) {
    GameObject* canvasGo = scene.CreateObject("ShotCanvas");
    canvasGo->AddComponent<RectTransform>();
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 10;
    auto* scaler = canvasGo->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
    // Matches the height alone: the canvas is 1080 units high on any screen and only its width
    // varies. At 1920 x 1080 it is 1920 wide, not 2400, which is why the controls are anchored to
    // edges and corners.
    scaler->matchWidthOrHeight = 1;
    Transform* root = &canvasGo->transform();

    auto* layout = canvasGo->AddComponent<ResolutionCaanvas>();
    layout->m_scaler = scaler;
    layout->m_PowerGage = BuildPowerSlider(root);
    layout->m_Spin = BuildSpinPad(root);
    BuildFineAimButtons(root);
    canvasGo->AddComponent<DesktopAim>();
    auto* angle = BuildGauge<AngleGage>(root, "AngleGage", 120, global::GetValue("ANGLE").c_str(), "0˚",
                                        Color(0.3f, 0.8f, 1, 1));
    auto* push = BuildGauge<PushGage>(root, "PushGage", 270, global::GetValue("PUSH").c_str(), "50%",
                                      Color(1, 0.75f, 0.2f, 1));
    (void)angle;
    (void)push;
    cue.m_thick = BuildThicknessPanel(root);
    layout->m_Width = cue.m_thick->GetComponent<RectTransform>();
    // With no camera of this name m_cam is left as it was; BuildMatchScreen makes sure there is
    // one before it comes here.
    if (GameObject* cam = scene.Find("Main Camera")) layout->m_cam = cam->GetComponent<engine::Camera>();
    const bool fourBall = global::gameMode.iMode == GameMode::FourBall;
    // Half the table out to the rail's outer edge, not just the playing area. The rail's top below
    // depends on the mode, because the cloth's height does.
    layout->m_fTableHalfX =
        TableGeometry::kHalfLength + TableGeometry::kCushionWidth + TableGeometry::kRailWidth;
    layout->m_fTableHalfZ =
        TableGeometry::kHalfWidth + TableGeometry::kCushionWidth + TableGeometry::kRailWidth;
    layout->m_fRailTopY = TableGeometry::ClothY(fourBall) + TableGeometry::kRailHeight;
}

// The order matters: the table provides the match controller and the cloth space the rig links to,
// the camera must exist before the controls look it up by name, and the controls write into the
// rig.
MatchScreenParts BuildMatchScreen(Scene& scene, const GameTableOptions& options) {
    MatchScreenParts parts;
    parts.gm = BuildGameTable(scene, options);
    parts.gm->Use({.controls = &SceneControls()});
    if (!scene.Find("Main Camera")) {
        // Tools build the table without its look; aiming still needs the view from above.
        GameObject* cam = scene.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        // Straight above the middle, looking down. From 21 above the balls, 40 degrees take in
        // about 15.3 units at their height.
        cam->transform().SetPosition({0, GameManager::kBallY + 21, 0});
        cam->transform().SetRotation(engine::Quaternion::Euler(90, 0, 0));
        cam->AddComponent<engine::Camera>()->fieldOfView = 40;
    }
    parts.cue = BuildCueRig(scene, options.visuals);
    BuildShotControls(scene, *parts.cue);
    return parts;
}

// Only stores the builder; nothing is made until the scene is loaded. The options are captured by
// value, so the caller's need not outlive this call.
void RegisterMatchScene(const GameTableOptions& options) {
    engine::SceneManager::Register("Game", [options](Scene& s) {
        // The captured options are const inside the lambda, hence the copy. fourBall is
        // overwritten at each load, so a value passed by the caller has no effect and the table
        // agrees with the rig about the mode.
        GameTableOptions o = options;
        o.fourBall = global::gameMode.iMode == GameMode::FourBall;
        BuildMatchScreen(s, o);
    });
}
