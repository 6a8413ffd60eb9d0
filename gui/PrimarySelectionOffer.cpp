#include "gui/PrimarySelectionOffer.h"

#include "foundation/Service.h"
#include "platform/Clipboard.h"
#include "platform/InputManager.h"

void PrimarySelectionOffer::Update(bool hasSelection, Ends const &ends, std::function<std::string()> const &text)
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
    m_offered = true;
    m_ends = ends;
    SetPrimarySelectionText(text());
}
