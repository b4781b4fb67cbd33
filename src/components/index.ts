// The design kit: every screen of every window builds from these.
export { Button, TabStrip, type ButtonProps, type TabItem } from './Button';
export { HoverTip, HoverTipPortal, ClippedText } from './HoverTip';
export { MetricTile } from './MetricTile';
export { Icon, ICON_PATHS } from './Icon';
export { NumericInput, PercentInput } from './NumericInput';
export { FrequencyPicker } from './FrequencyPicker';
export { FREQUENCY_LABELS, frequencySummary, type FrequencyValue } from './frequency';
export { PaymentMethodChip, BudgetLineSummary } from './PaymentMethodChip';
export { useModalA11y } from './useModalA11y';
export {
  ConfirmModal,
  DeleteConfirmProvider,
  useDeleteConfirm,
  DeleteButton,
  LearnMore,
  SectionHelpModal,
} from './Modals';
export {
  SectionPanel,
  CommonScreenHeader,
  BreadcrumbControlsScope,
  BreadcrumbControlsSlot,
  EntryViewControls,
  BreadcrumbLink,
  ChartButton,
  ReportButton,
  ReportLink,
  Spinner,
  EmptyState,
  SearchBox,
  ClearableSearchField,
  FieldLabel,
  FieldGroup,
  SegmentedToggle,
  COMPACT_SELECT_CLASS,
} from './ScreenKit';
export { useCollapsedSections } from './collapsedSections';
export {
  CURRENT_YEAR,
  useChartFontScale,
  formatAxisDollars,
  formatRatePercent,
  formatPercentPlain,
  BUCKET_CHART_LABELS,
  BUCKET_CHART_COLORS,
  FILING_STATUS_LABELS,
  FILING_STATUS_SHORT,
  usePlanAccounts,
} from './chart';
export { useScrollToHash } from './useScrollToHash';
export { InsideLinkContext } from './insideLink';
export {
  PlanDataFlow,
  FLOW_STATUS_COLORS,
  flowHeight,
  flowLabel,
  type FlowSection,
  type FlowField,
} from './PlanDataFlow';
