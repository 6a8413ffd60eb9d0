/*
 * Checks each frame whether the selection is new, settled and, if large, rested, and only then
 * fetches its text. m_ends holds what was offered last, m_restingEnds what is still waiting.
 */
#include "gui/PrimarySelectionOffer.h"

#include "foundation/Service.h"
#include "platform/Clipboard.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"

void PrimarySelectionOffer::Update(bool hasSelection, Ends const &ends, std::function<std::string()> const &text,
                                   std::function<long long()> const &bytes, double now)
{
    if (!hasSelection) {
        m_offered = false;
        return;
    }
    if (m_offered && ends == m_ends)
        return;
    InputManager const *input = Service<InputManager>::Get();
    if (input && (input->IsButtonHeld(MouseButton::Left) || input->IsButtonHeld(MouseButton::Middle)))
        return;
    if (ends != m_restingEnds) {
        m_restingEnds = ends;
        m_restingSince = now;
        // Measured once per change of ends, not at every frame of the wait.
        m_large = bytes && bytes() > kLargeBytes;
    }
    if (m_large && now < m_restingSince + kRestSeconds) {
        GetFramePacer().RequestWakeUpBy(m_restingSince + kRestSeconds);
        return;
    }
    m_offered = true;
    m_ends = ends;
    // Forgets the waiting selection, so the next change is timed and measured afresh.
    m_restingEnds = {-1, -1, -1, -1};
    SetPrimarySelectionText(text());
}
