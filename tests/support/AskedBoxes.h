#pragma once
// The boxes a rule puts to its window (msgbox::Ask), read as values by a test: each box asked is
// kept in turn, and a box that offers a choice takes the next queued answer. One that finds none
// fails the test and is answered with its default button; a box with OK alone needs none.

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace testing_support {

struct AskedBoxes {
    std::vector<msgbox::Box> asked;
    std::deque<msgbox::Answer> answers;

    // The function the rule is handed; it answers into this object, which must outlive it.
    msgbox::Ask ask()
    {
        return [this](const msgbox::Box& box) {
            asked.push_back(box);
            if (msgbox::buttonsOf(box.style) == msgbox::vbOKOnly)
                return msgbox::vbOK;
            if (answers.empty()) {
                ADD_FAILURE() << "no answer queued for: " << box.text.toStdString();
                return msgbox::defaultAnswer(box.style);
            }
            const msgbox::Answer a = answers.front();
            answers.pop_front();
            return a;
        };
    }
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const msgbox::Box& b : asked)
            out.push_back(b.text);
        return out;
    }
};

}  // namespace testing_support
