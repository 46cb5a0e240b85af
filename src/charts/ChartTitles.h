#pragma once

// The titles of the chart and table windows: the chart title gGraphikTitel and the axis titles
// gsXTitel and gsYTitel of the structure views and of the curve and harvest views.

// The chart title: the view's caption, the field key and, for the views of one survey, " -- " and that
// survey's year (giAufnAktuell). Refreshes the parameter captions first. When no caption applies, the
// title is the field key alone. selectedSurveyAlone: the view shows the selected survey's data alone,
// though its settings take more surveys (the interrelation of a range stepped to one survey); the title
// names that survey as well.
void GraphikTitel(bool selectedSurveyAlone = false);

// The axis titles of the structure view in gAnalyseWahl.BSAIndex; another view leaves both as they are.
void OlBSATitelSet();

// The axis titles of the curve and harvest views: "BHD (cm)" and the quantity shown, per hectare when
// the run's values are.
void OlPlwNTZTitelSet();
