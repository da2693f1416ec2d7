// The match screen's layout adapter: picks a band from the screen's aspect ratio, moves the controls for
// it and frames the table in the space the controls leave. Chosen when the match screen is created and
// again whenever the window changes size.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

class ResolutionCaanvas : public engine::Component {
public:
    static inline ResolutionCaanvas* Instance = nullptr;

    // Bands by r = longer side / shorter side. The three tablet bands share layout A.
    enum Band : int {
        kTablet4x5 = 0,
        kTablet4x3 = 1,
        kTablet3x2 = 2,
        kPhone16x9 = 3,
        kPhone2x1 = 4,
        kAuthored = 5
    };
    static Band BandFor(float ratio);
    static float RatioOf(int width, int height);
    static bool IsTablet(Band b) { return b <= kTablet3x2; }

    // Room the controls keep along each edge, in canvas units.
    struct Margins {
        float left = 0, right = 0, top = 0, bottom = 0;
    };
    static Margins MarginsFor(Band b);
    // Main scaler's match for the band (0 follows the width, 1 the height).
    static float MatchFor(Band b);

    // Scene content, wired by the match screen's builder.
    engine::Camera* m_cam = nullptr;
    engine::CanvasScaler* m_scaler = nullptr;
    engine::CanvasScaler* m_topScaler = nullptr;
    std::vector<engine::CanvasGroup*> m_PowerGage;  // track and its label
    engine::CanvasGroup* m_Spin = nullptr;
    engine::CanvasGroup* m_RightMenu = nullptr;
    engine::RectTransform* m_Width = nullptr;            // the thickness panel
    std::vector<engine::RectTransform*> m_Seats;         // the two seat panels, left then right
    engine::RectTransform* m_PracticeButtons = nullptr;  // "move" and "again", beside seat 0
    engine::RectTransform* m_MissionPanel = nullptr;     // in seat 0's place in missions
    std::vector<engine::RectTransform*> m_btn;           // the right menu's buttons, top to bottom
    // The table's outline (rails included) on the plane of the rail tops.
    float m_fTableHalfX = 11.6f, m_fTableHalfZ = 6.6f, m_fRailTopY = 0;
    bool m_bMenuHideActive = false;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    void Resolution();
    void SetClickView(int iType);
    Band band() const { return m_band; }
    int layoutCount() const { return m_iLayouts; }

private:
    void Frame(float scale, const Margins& m);
    void SetAlpha(float power, float spin, float menu);
    void PlaceMenu(bool tablet);
    void PlaceTopStrip();
    bool PracticeShown() const;

    Band m_band = kAuthored;
    int m_iWidth = 0, m_iHeight = 0;
    int m_iLayouts = 0;
    float m_lastScale = 1, m_lastYaw = 0;
    bool m_bPracticeShown = false;
};
