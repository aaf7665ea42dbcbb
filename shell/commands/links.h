// The installation settings that hold the outside addresses the commands open.
#pragma once

namespace Links {
inline const char* const kKestrumSite = "Links/KestrumSite";
inline const char* const kKvrSite = "Links/KvrSite";
inline const char* const kDunvarSite = "Links/DunvarSite";
inline const char* const kPelkoSite = "Links/PelkoSite";
inline const char* const kQuellLogin = "Links/QuellLogin";
inline const char* const kNoxleySite = "Links/NoxleySite";
inline const char* const kGlobalGapSite = "Links/GlobalGapSite";
inline const char* const kNatureSociety = "Links/NatureSocietySite";
inline const char* const kWeatherSite = "Links/WeatherSite";
inline const char* const kCentralBank = "Links/CentralBankSite";
inline const char* const kMakerSite = "Links/MakerSite";
inline const char* const kMakerDownloads = "Links/MakerDownloadSite";
inline const char* const kQuorvaneSite = "Links/QuorvaneSite";
inline const char* const kSupportMailbox = "Links/SupportMailbox";
// The online-services web host that serves the grower portal's login page.
inline const char* const kGrowersPortalHost = "Links/GrowersPortalHost";
} // namespace Links
