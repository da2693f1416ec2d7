// The Google sign-in of the log-in chooser. This desktop has no Google sign-in service: the sign-in
// fails with the chooser's error, unless a development server and --dev-signin supply a test identity.
#pragma once

#include <functional>

#include "engine/core/singleton.h"

class GoogleLogin : public engine::Single<GoogleLogin> {
public:
    // Installed while a GoogleLogin exists; the chooser passes 0.
    static inline std::function<void(int)> SignInGoogle;

    void Awake() override;
    void OnDestroy() override;
    void SignIn(int iType);
};
