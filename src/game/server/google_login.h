// The Google sign-in of the log-in chooser. This desktop has no Google sign-in service: the sign-in
// fails with the chooser's error, unless a development server and --dev-signin supply a test identity.
#pragma once

#include "engine/core/singleton.h"

class GoogleLogin : public engine::Single<GoogleLogin> {
public:
    void Awake() override;
    // The chooser passes 0.
    void SignIn(int iType);
};
