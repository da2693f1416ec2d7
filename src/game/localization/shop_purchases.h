// The purchases that the shop's confirmation asks for on "buy". The shop (ShopMgr) registers itself as
// `shop` while it lives; without one "buy" does nothing.
#pragma once

class ShopPurchases {
public:
    static inline ShopPurchases* shop = nullptr;

    virtual ~ShopPurchases() = default;
    // The cue row or the skill index to buy.
    virtual void CueBuy(int i) = 0;
    virtual void SkillBuy(int i) = 0;
};
