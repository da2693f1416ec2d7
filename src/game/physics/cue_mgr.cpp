/*
 * Gives a cue model the stats and the shape of its catalogue row. SetCue stores the index, scales
 * the row's spin and power through the catalogue, then applies the local transform that Fit
 * returns for the same index.
 */
#include "game/physics/cue_mgr.h"

#include "game/core/catalogue.h"
#include "game/physics/cue_data_info.h"

using engine::Vector3;

CueFit CueMgr::Fit(int iCue) {
    switch (iCue) {
        case 1:
            return {false, {0.05f, 0.12f, 0}, {1, 1, 1}, {0, 90, 0}, true};
        case 2:
            return {false, {0, 0, 13.8f}, {10, 10, 10}, {-90, 0, 0}, true};
        case 3:
        case 4:
            return {true, {}, {1, 1, 1}, {0, -90, 0}, true};
        case 5:
            return {false, {0, 0, 11}, {10, 11, 10}, {-90, 0, 0}, true};
        case 6:
            return {false, {0, 0, 12}, {17, 12, 17}, {0, 90, -90}, true};
        case 7:
            return {false, {0, 0, 13}, {17, 13, 17}, {90, 0, 180}, true};
        case 8:
            return {true, {}, {1, 0.6f, 0.6f}, {0, -90, 0}, true};
        case 9:
            return {false, {0, 0, 12}, {13, 12, 12}, {-90, 0, 0}, true};
        default:
            return {};
    }
}

void CueMgr::SetCue(int iCue) {
    m_iIndex = iCue;
    // An index outside the table is still stored, but spin and power keep their former values, and
    // Fit has no case for it, so the transform stays too.
    if (iCue >= 0 && iCue < CueDataInfo::kCount) {
        const CueData& d = CueDataInfo::cues[static_cast<size_t>(iCue)];
        m_fSpin = catalogue::SpinScale(d.iSpin);
        m_fPower = catalogue::FullPower(d.iPower);
    }
    const CueFit f = Fit(iCue);
    if (!f.fitted) return;
    // Rows 3, 4 and 8 change only scale and rotation and keep the position the model already has.
    if (!f.keepPosition) transform().SetLocalPosition(f.position);
    transform().SetLocalScale(f.scale);
    transform().SetLocalEulerAngles(f.euler);
}
