
// The helpers that hand-written pages call, put on window; everything else of the runtime stays
// inside the page's runtime function.
Object.assign(window, {
  veLocale, veFin, veOff, veOk, veAt, veNum, veUnit, veCount, veDuration, veClock, veDate, veWhen, veMidnight,
  veOpts, veText, veProgress,
  veHealthBuiltIn, veHealthRead, veHealthValue, veHealthText,
  veNumber, veNoData, veRead, veTest, veMatches, veAll,
  vePhotoDoc, vePhotoSet, vePhotoOk, vePhotoIndex, vePhotoTurn, vePhotoPick, vePhotoLayer, vePhotoSouth,
  vePhotoCountry, vePhotoWhen, vePhotoText,
  veWebGet, veWebImageSrc, veWebImage, veWebImageCell, veWebField, veWebRaw, veWebNum, veWebNumeric, veWebDay,
  veWebWhen, veWebDecimals, veWebNumText, veWebWorked, veWebShow, veWebRows, veWebMoment, veWebEnd, veWebAgo,
  veWebSummary, veWebPick, veWebText, veWebValue, veWebCell, veWebBar,
});
