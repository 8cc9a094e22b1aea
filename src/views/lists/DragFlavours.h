#pragma once

// The kinds of data the program's own drags carry, as MIME types.
namespace DragFlavours {

// Library documents: their ids in decimal, joined by "|".
inline constexpr char kDocuments[] = "application/x-sheafwell-xDRf";
// One search document not imported yet: its id in decimal.
inline constexpr char kSearchResult[] = "application/x-sheafwell-xSRf";
// One collection: its id in decimal.
inline constexpr char kCollection[] = "application/x-sheafwell-xDCf";

}  // namespace DragFlavours
