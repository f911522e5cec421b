(() => {
const VE_CHART_LAYOUT = 
