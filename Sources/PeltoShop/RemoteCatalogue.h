#pragma once

// The remote business catalogue: the shop's four economy documents, read
// from the main pack or from a newer copy published on a file server. A
// download is tried at most once a day and installed only by the first
// document read after start or after a refresh, so the documents never mix
// two versions. Without the platform's FileManipulator (this platform)
// nothing is downloaded and the documents come from the main pack.

#include <string>

#include "EngineCore/OVXX/AIVariable.h"

namespace RemoteCatalogue {

// The four package functions.
void onSaveHasBeenInitialized();
void onRefresh();
bool shouldRefresh();
// Fills the XML of the variable of user 0's model with the document of
// that kind (0-3), decoded; true when it was parsed.
bool GetDownloadedXml(const char* model, const char* variable, const OVXX::AIVariable& kind, const char* gameVersion);

// Internal steps, public for tests.
void downloadIfNecessary();
bool checkRemoteDisable();
// "" without the configured https base ending in "XmlDistant/".
std::string GetBaseUrl();
std::string GetTodayText();
bool IsDateBeforeToday(const OVXX::AIVariable& date);
std::string GetMinVersion(const OVXX::AIVariable& document);
bool IsCurrentVersionAtLeast(const char* required, const char* current);
void onVersionFileDownloaded(bool success);
// The loaded catalogue's child element, decoded and parsed into the target.
bool DecodeDocument(const OVXX::AIVariable& target, const char* resource, const char* element);
void onXmlPackDownloaded(bool success);

// Today as these numbers instead of the clock (0: the clock); the module
// state as at start. For tests.
void SetTodayForTests(int day, int month, int year);
void ResetForTests();
bool IsDownloadInProgressForTests();

}  // namespace RemoteCatalogue
