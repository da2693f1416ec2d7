// The Apple sign-in of the log-in chooser. There is no Apple sign-in service on this desktop, so
// m_bService is false and the sign-in fails with the chooser's error, unless a development server
// and --dev-signin supply a test identity.
#pragma once

#include "engine/core/singleton.h"

class AppleLogin : public engine::Single<AppleLogin> {
public:
    bool m_bService = false;  // a sign-in service is present

    void Awake() override;
    // The chooser passes 0.
    void SignIn(int iType);
};
