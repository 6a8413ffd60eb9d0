// The platform seam's fake: message boxes answered from a queue and recorded, an
// in-memory clipboard, scripted close requests. Installs itself for its lifetime.
#pragma once

#include "app/Platform.h"

#include <deque>
#include <string>
#include <vector>

class FakePlatform : public Platform {
public:
    struct ShownBox {
        std::string title;
        std::string text;
        MessageBoxButtons buttons;
    };

    FakePlatform() : m_previous(SetPlatform(this)) {}
    ~FakePlatform() override { SetPlatform(m_previous); }

    MessageBoxAnswer ShowMessageBox(std::string_view title, std::string_view text,
                                    MessageBoxButtons buttons) override
    {
        m_boxes.push_back({std::string(title), std::string(text), buttons});
        if (m_answers.empty())
            return SafestAnswer(buttons);
        MessageBoxAnswer const answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    bool GetClipboardText(std::string &text) override
    {
        if (m_clipboardFails)
            return false;
        text = m_clipboard;
        return true;
    }

    bool SetClipboardText(std::string_view text) override
    {
        if (m_clipboardFails)
            return false;
        m_clipboard.assign(text);
        return true;
    }

    void PumpEvents() override { ++m_pumps; }

    bool TakeCloseRequest() override
    {
        bool const requested = m_closeRequested;
        m_closeRequested = false;
        return requested;
    }

    // Scripting the fake.
    void QueueAnswer(MessageBoxAnswer answer) { m_answers.push_back(answer); }
    void RequestClose() { m_closeRequested = true; }

    std::vector<ShownBox> m_boxes;
    std::deque<MessageBoxAnswer> m_answers;
    std::string m_clipboard;
    bool m_clipboardFails = false;
    bool m_closeRequested = false;
    int m_pumps = 0;

private:
    Platform *m_previous;
};
