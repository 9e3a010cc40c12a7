#pragma once

// LocalizationTable: the localised texts of the running game.

class LocalizationTable {
public:
    virtual ~LocalizationTable() = default;
};
