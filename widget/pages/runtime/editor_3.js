;
const VE_CHART_FLOW = [
