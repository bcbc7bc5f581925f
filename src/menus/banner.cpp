/*
 * Shows the banner advert on creation and reports the start button's click.
 */
#include "menus/banner.h"

#include "orvo/ad.h"
#include "orvo/orvo_analytics_utility.h"

void Banner::onCreate() { Orvo::Ad::ShowBanner(); }

void Banner::OnStartButtonClicked() { Orvo::OrvoAnalyticsUtility::TrackEvent("GameStart"); }
