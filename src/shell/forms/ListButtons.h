#pragma once
// The Add, Edit and Delete buttons under a window's list of records or lines, under the names
// every such window gives them. The window makes them, lays them out and says what each does.

class QPushButton;

namespace forms {

struct ListButtons {
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
};

}  // namespace forms
