// Pictures that several screens show, named once.
#pragma once

namespace plumora::pictures {

/// The coin: showers and bursts, offers, rewards, the pick game, jackpot badges, the lobby.
inline constexpr const char* coin = "images/icons/coin.png";

}  // namespace plumora::pictures
