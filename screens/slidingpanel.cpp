/*
 * Moves a pop-up's widgets sideways by offset. slideIn and slideOut set the direction, and update
 * steps slide each frame. The step after the panel reaches 550 pixels out closes it.
 */
#include "screens/slidingpanel.h"

#include "fx/particles.h"
#include "gui/messages.h"
#include "gui/widgets.h"
#include "render/sprite.h"
#include "screens/screenhelpers.h"

SlidingPanel::SlidingPanel() { whoosh = getSoundGroup(SOUND_INI, "options"); }

// An offset of 650 gives 647 / 19 + 17 ≈ 51.05 px per 20 ms; an offset of 3 gives 17.
float SlidingPanel::speed(float at) { return (at - 3.0f) * 0.05263158f + 17.0f; }

void SlidingPanel::slide(int dt) {
    if (direction == 0) return;
    offset += static_cast<float>(direction * dt) * speed(offset) * 0.05f;
    // Sliding in stops exactly at 0. Sliding out past 550 sets the direction to -1 only so that
    // update, which checks closing first, closes the panel instead of moving it back.
    if (direction < 0 && offset <= 0.0f) {
        offset = 0.0f;
        direction = 0;
    } else if (direction > 0 && offset >= kGoneOffset) {
        offset = kGoneOffset;
        direction = -1;
        closing = 1;
    }
}

ScreenResult SlidingPanel::update(int dt) {
    if (ParticleSystem* particles = currentParticleSystem()) particles->update(dt);
    if (direction != 0) {
        if (closing) {
            closeModal();
            return ScreenResult::Continue;
        }
        slide(dt);
    }
    return ScreenResult::Continue;
}

void SlidingPanel::draw(int, int, Sprite* target) {
    if (!target) return;
    if (background) target->blit(0, 0, background, OP_ALPHA, 0);
    if (ParticleSystem* particles = currentParticleSystem()) particles->drawAll(target);
    drawWidgets(drawOffset(), 0, target);
}

void SlidingPanel::drawWidgets(int dx, int dy, Sprite* target) {
    for (GuiElement* child = lastChild; child; child = child->prev) child->draw(dx, dy, target);
}

int SlidingPanel::keyDown(int code, int32_t lParam) {
    if (code == VK_ESCAPE) slideOut(true);
    return Dialog::keyDown(code, lParam);
}

void SlidingPanel::slideIn(bool withSound) {
    offset = kStartOffset;
    direction = -1;
    // Cleared so that a panel opened again after closing does not close at once.
    closing = 0;
    if (withSound) screens::playCentred(whoosh);
}

void SlidingPanel::slideOut(bool withSound) {
    direction = 1;
    if (withSound) screens::playCentred(whoosh);
}

int SlidingPanel::drawOffset() const { return fx::nearest(offset); }
